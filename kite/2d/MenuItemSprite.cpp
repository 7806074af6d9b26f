/*
 * Holds up to three image nodes as tagged children and switches which one is visible. replaceImage
 * does the child swap for all three setters, and setNormalImage also gives the item the new
 * image's size. updateImagesVisibility settles visibility after an image change or an enabled
 * change, while selected and unselected handle pressing. initWithNormalSprite sets _enabled before
 * the setters run because updateImagesVisibility reads it.
 */
#include "kite/2d/MenuItemSprite.h"

#include "kite/base/Log.h"

namespace kite {

namespace {

// These tags mark which of the item's children is which image.
constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;

void show(Node* image, bool visible) {
    if (image) {
        image->setVisible(visible);
    }
}

}  // namespace

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite,
                                          Node* disabledSprite, const MenuCallback& callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (_normalImage) {
        setContentSize(_normalImage->getContentSize());
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Adds the new image before the old one goes, as the old one may hold the last reference to
// something the new one shares.
bool MenuItemSprite::replaceImage(Node*& current, Node* image, int tag) {
    if (image) {
        // A refused image leaves the old one in place. The setter sees false and returns without
        // resizing or updating visibility.
        if (image->getParent()) {
            log("MenuItemSprite: the image %s already has a parent; the old image stays",
                image->getDescription().c_str());
            return false;
        }
        addChild(image, 0, tag);
        // A zero anchor puts the image's lower-left corner at the item's origin, so the image
        // fills the item's content area.
        image->setAnchorPoint(Vec2::ZERO);
    }
    if (current) {
        // Removing with cleanup stops the old image's actions and timers.
        removeChild(current, true);
    }
    current = image;
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (image == _normalImage || !replaceImage(_normalImage, image, kNormalTag)) {
        return;
    }
    if (image) {
        setContentSize(image->getContentSize());
    }
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    // An image that is already the normal image, or already the current one, is ignored here
    // without a log line.
    if (image == _normalImage || image == _selectedImage ||
        !replaceImage(_selectedImage, image, kSelectedTag)) {
        return;
    }
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image == _normalImage || image == _disabledImage ||
        !replaceImage(_disabledImage, image, kDisabledTag)) {
        return;
    }
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // For a disabled item with no disabled image, the normal image stays visible. For a disabled
    // item with a disabled image, only that image shows.
    const bool showDisabled = !_enabled && _disabledImage;
    show(_normalImage, !showDisabled);
    show(_selectedImage, false);
    show(_disabledImage, showDisabled);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    // With no normal image, pressing changes only the flag.
    if (!_normalImage) {
        return;
    }
    show(_disabledImage, false);
    // The normal image stays visible only when there is no selected image, so a pressed item still
    // shows something.
    show(_normalImage, !_selectedImage);
    show(_selectedImage, true);
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (!_normalImage) {
        return;
    }
    show(_normalImage, true);
    show(_selectedImage, false);
    show(_disabledImage, false);
}

void MenuItemSprite::setEnabled(bool enabled) {
    // When the state does not change, visibility is left as it is.
    if (_enabled == enabled) {
        return;
    }
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

}  // namespace kite
