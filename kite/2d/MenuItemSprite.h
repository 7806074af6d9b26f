#pragma once

#include "kite/2d/MenuItem.h"

namespace kite {

// A menu item that shows one of three nodes: its normal image, its selected image while it is
// pressed, and its disabled image while it is disabled. The images are the item's children,
// anchored at its origin; the item takes the normal image's size.
class MenuItemSprite : public MenuItem {
public:
    // Any image may be null. Answers true.
    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const MenuCallback& callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // An image must not have a parent yet; one that has is refused with a log line.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

protected:
    MenuItemSprite() = default;

    virtual void updateImagesVisibility();

    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;

private:
    bool replaceImage(Node*& current, Node* image, int tag);
};

}  // namespace kite
