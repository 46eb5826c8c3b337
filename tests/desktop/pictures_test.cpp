// The pictures the game carries inside its executable: each one is there, with the size the game counts on.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "board/frm_pic.h"
#include "board/picture_store.h"

namespace valdoria {
namespace {

// Decodes pictures from their resource paths with QImage and compares them with what the game's
// picture tables declare. Two lists feed the tests: the store sprites, gathered by index, and the
// window art, named by hand. Both lists go through the size check, while only the sprites must
// have a transparent corner.
QImage load(const rt::Picture& picture) { return QImage(QString::fromStdString(picture.resource)); }

std::vector<rt::Picture> storePictures() {
    std::vector<rt::Picture> all;
    for (Store store : {Store::User, Store::Ally, Store::Monster}) {
        for (int i = 0; i < storeCount(store); ++i) all.push_back(storePicture(store, i));
    }
    return all;
}

// Kept by hand, so a new window picture is tested only once it is added here.
std::vector<rt::Picture> windowPictures() {
    return {art::statusStrip(), art::battlefield(), art::commandPanel(), art::battleHand(), art::nameHand(),
            art::turnHand(),    art::icon(),        art::attackPanel(),  art::victoryPanel(), art::titleBackground(),
            art::sparkle(1),    art::sparkle(2),    art::sparkle(3),     art::infoBackground()};
}

TEST(CarriedPictures, EveryPictureLoadsWithTheSizeTheGameNames) {
    std::vector<rt::Picture> all = storePictures();
    for (const rt::Picture& p : windowPictures()) all.push_back(p);
    for (const rt::Picture& picture : all) {
        SCOPED_TRACE(picture.resource);
        QImage image = load(picture);
        // Stops the test at the first picture that fails to load, since a null image has no size
        // worth comparing; later pictures then go unchecked.
        ASSERT_FALSE(image.isNull()) << "not carried or not readable";
        EXPECT_EQ(image.width(), picture.widthPx);
        EXPECT_EQ(image.height(), picture.heightPx);
    }
}

// A sprite stands on the battlefield with its background showing around it.
TEST(CarriedPictures, EveryStorePictureHasATransparentTopLeftCorner) {
    for (const rt::Picture& picture : storePictures()) {
        SCOPED_TRACE(picture.resource);
        QImage image = load(picture);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

}  // namespace
}  // namespace valdoria
