// The players joined to the fake engine for one test, and parted from it again. What the test
// opens, and any host callbacks it sets, stay the test's own.
#pragma once

#include "TambloBinding.h"
#include "player/engine/engine_hooks.h"
#include "player/engine/open_player.h"
#include "player/engine/player_settings.h"
#include "tests/doubles/tamblo/fake_engine.h"

namespace test {

// A fresh fake engine bound as the engine table, default settings, the players connected.
inline void connectPlayersToFakeEngine() {
    doubles::FakeEngine::instance().reset();
    doubles::FakeEngine::fillTable(g_tamblo);
    faroven::setDefaultPlayerSettings(faroven::playerSettings());
    faroven::connectPlayersToEngine();
}

// The open player released, the players disconnected, settings, engine and table reset.
inline void disconnectPlayersFromFakeEngine() {
    faroven::releasePlayerObject();
    faroven::disconnectPlayersFromEngine();
    faroven::setDefaultPlayerSettings(faroven::playerSettings());
    doubles::FakeEngine::instance().reset();
    g_tamblo = TambloTable{};
}

}  // namespace test
