#pragma once

#include <initializer_list>

#include "game/Layout.h"
#include "kite/2d/Layer.h"
#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

namespace kite {
class LabelAtlas;
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace kite

// The prop shop: three tabs of offers that add save-point, help and ring props to the saved
// progress at once, free of charge. It is pushed over the running scene and pops itself when
// closed, posting "shopUI" first so that the scene below can show the new counts. Which tab is
// shown is held only by the offers' visibility; every count is read anew from the database.
class ShoppingMall : public kite::Layer {
public:
    static kite::Scene* createScene();
    static ShoppingMall* create();
    bool init() override;

    void menuFileButtonCallback(kite::Ref* sender);
    void menuHelpButtonCallback(kite::Ref* sender);
    void menuQuanButtonCallback(kite::Ref* sender);
    void menuBuyFileButtonCallback(kite::Ref* sender);
    void menuBuyHelpButtonCallback(kite::Ref* sender);
    void menuBuyQuanButtonCallback(kite::Ref* sender);
    void menuCloseButtonCallback(kite::Ref* sender);

private:
    using Callback = void (ShoppingMall::*)(kite::Ref*);

    kite::MenuItemImage* makeItem(const layout::Screen& screen, const char* normal,
                                  const char* selected, Callback callback, const kite::Vec2& at,
                                  int tag = -1);
    void buildMenu(const layout::Screen& screen);
    void showTab(std::initializer_list<kite::MenuItemImage*> shown, const char* effectImage,
                 double effectX, const char* column);
    void buy(const char* column, int amount);
    void showCount(int count);

    kite::MenuItemImage* _fileButton = nullptr;
    kite::MenuItemImage* _helpButton = nullptr;
    kite::MenuItemImage* _quanButton = nullptr;
    kite::MenuItemImage* _s1 = nullptr;
    kite::MenuItemImage* _s3 = nullptr;
    kite::MenuItemImage* _s9 = nullptr;
    kite::MenuItemImage* _h6 = nullptr;
    kite::MenuItemImage* _h15 = nullptr;
    kite::MenuItemImage* _h35 = nullptr;
    kite::MenuItemImage* _q5 = nullptr;
    kite::Sprite* _effect = nullptr;
    kite::Sprite* _owned = nullptr;
    kite::LabelAtlas* _count = nullptr;
    kite::Size _visibleSize;
    kite::Vec2 _visibleOrigin;
};
