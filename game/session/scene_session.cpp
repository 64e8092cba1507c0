/*
 * Every caller gets the same SceneSession, built on the first call.
 */
#include "game/session/scene_session.h"

SceneSession& GetSceneSession() {
    static SceneSession session;
    return session;
}
