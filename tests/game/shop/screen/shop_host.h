// What a shop screen test hosts the screen in: the script state its style table lives in, a modal
// window on the scene clock, and the shop of a level opened under it and closed again.
#pragma once

#include <memory>

#include "engine/scripthost/script.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/window_style.h"
#include "game/session/scene_session.h"
#include "game/shop/screen/shop_game.h"

class ShopHost {
protected:
    // The shop of level index, set up (a screen derived from the shop where the test names one).
    template <class Shop = clsShopGame>
    Shop* Open(int level) {
        GetLevelFlow().currentLevel = level;
        auto* opened = new Shop();
        shop = opened;
        modal.AddChild(shop, false);
        TWindowStyle style(wrapper.get());
        shop->Init(style);
        return opened;
    }
    void Close() {
        if (!shop) return;
        modal.RemoveChild(shop);
        delete shop;
        shop = nullptr;
    }

    TScript script;
    std::unique_ptr<TLuaObjectWrapper> wrapper;
    TModalWindow modal;
    clsShopGame* shop = nullptr;
};
