// A handler library for the tests: a host that wants the game back at its menu all along.
#include "engine/core/app/game_state.h"

namespace {

class MenuHost : public TGameStateHandler {
public:
    bool QueryJumpToMenu() override { return true; }
};

}  // namespace

extern "C" TGameStateHandler* CreateHandler() { return new MenuHost; }
extern "C" void DestroyHandler(TGameStateHandler* handler) { delete handler; }
