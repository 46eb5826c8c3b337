// The game object: placeholder until the windows exist.
namespace valdoria {}
