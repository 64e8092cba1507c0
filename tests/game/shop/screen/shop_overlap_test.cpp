// Every day's shop at its busiest, built by the shop screen from the game's own data and pictures and
// drawn through the real rasteriser: every add-on bought, the drawers' potions stored, four customers
// at the counter, each asked what it wants and each place's money lying on the counter. Where a player
// clicks a piece to take or use it (a customer, its money, an ingredient box, a stored potion, a
// cauldron's mouth), the click reaches the piece and the piece's own picture shows there, not another
// piece's drawn over it. The charm the player won, hung where the score panel is, shows there too.
// Every clickable piece (the plant and the cauldrons included) takes the clicks wherever it shows and
// no click zone reaches over another piece that shows, and every kind of customer's patience bar
// shows whole at every place of the counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/animated_sprite.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/scripthost/script.h"
#include "engine/sound/ogg_source.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/modal_window.h"
#include "engine/ui/window_style.h"
#include "game/data/game_manager.h"
#include "game/data/trophy_tracker.h"
#include "game/session/game_session.h"
#include "game/session/scene_session.h"
#include "game/shop/cauldron/cauldron.h"
#include "game/shop/customers/customer.h"
#include "game/shop/customers/customer_kinds.h"
#include "game/shop/customers/roster.h"
#include "game/shop/heroine/player.h"
#include "game/shop/items/ingredient_graph.h"
#include "game/shop/items/object_required.h"
#include "game/shop/items/shelf.h"
#include "game/shop/objects/scene_sprite.h"
#include "game/shop/assistants/phoenix.h"
#include "game/shop/hud/status_bar.h"
#include "game/shop/props/bucket.h"
#include "game/shop/props/harp.h"
#include "game/shop/props/magic_box.h"
#include "game/shop/props/plant.h"
#include "game/shop/screen/shop_game.h"
#include "game/shop/screen/shop_layout.h"
#include "platform/audio/audio.h"
#include "platform/clock/clock.h"
#include "tests/game/shop/built_picture_fixture.h"
#include "tests/game/shop/recording_assets.h"
#include "tests/game/shop/screen/shop_host.h"
#include "tests/game/shop/style_table.h"

namespace {

constexpr int kDays = 12;
constexpr int kFirstDayOfThePlant = 5;
// A pixel is another's when a channel differs by more than this from the piece's own (a shadow
// or a glow over the piece counts only where it changes the piece's look at a glance).
constexpr int kSameColour = 48;
// The clicks are tried on every third pixel each way.
constexpr int kSampleStep = 3;
constexpr int kSampledColumns = (800 + kSampleStep - 1) / kSampleStep;

// The game's pictures, loaded from the built asset folder as the shop asks for them.
class BuiltAssets : public RecordingAssets {
public:
    BuiltAssets() { map.SetAutoLoad(true); }
    std::shared_ptr<TTexture> GetTexture(const TString& name) override { return map.GetTexture(name); }
    TAssetMap map;
};

// A piece a player clicks: where, whether the click reaches it, and how it is drawn alone.
struct ClickedPiece {
    std::string name;
    TPoint point;
    bool reached;
    std::function<void()> draw;
};

// A piece the player may click, as the shop's hover names it, and its picture alone (without its
// shadow or patience bar, which take no click).
struct ClickablePiece {
    std::string name;
    clsBasicObject* hovered;
    std::function<void()> draw;
};

// The shop with the furniture that not every day has in reach of the test.
class ShopInSight : public clsShopGame {
public:
    using clsShopGame::GetBucket;
    using clsShopGame::GetPlant;
    using clsShopGame::HarpSlot;
    using clsShopGame::PhoenixSlot;
};

int ChannelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16}) most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

class ShopOverlapTest : public BuiltPictureTest, protected ShopHost {
protected:
    void SetUp() override {
        platform::SetTestClock(1000);
        platform::UseClockBackend(platform::ClockBackend::Test);
        BuiltPictureTest::SetUp();
        platform::UseAudioBackend(platform::AudioBackend::Headless);
        InstallSoundServices();
        RegisterOggSourceBuilder();
        sound = std::make_unique<TSoundManager>();
        sound->Init();
        wrapper = MakeShopStyleTable(script);
        GameManager::Create({script.GetState(), nullptr, nullptr});
        clsGameSession::Instance();
        GetSceneSession().assets = &assets;
        if (!assets.GetTexture("backgrounds/shop_1/bg_table_01"))
            GTEST_SKIP() << "the game's pictures are not built in " << ALEMBRIA_ASSET_DIR;
    }
    void TearDown() override {
        Close();
        GameManager::Destroy();
        clsGameSession::DeleteInstance();
        clsTrophyTracker::DestroyInstance();
        GetLevelFlow() = LevelFlow();
        sound.reset();
        AnimationTaskList().Clear();
        assets.map = TAssetMap();
        platform::UseAudioBackend(platform::AudioBackend::Real);
        BuiltPictureTest::TearDown();
        platform::UseClockBackend(platform::ClockBackend::Real);
    }

    // The player has reached the day with every add-on at its best, a potion in each drawer and
    // the charms won.
    void GiveEverything(int level) {
        GameManager::Get()->GetGameData()->ResetUserRecord();
        UserRecord* record = GameManager::Get()->GetUserRecord();
        SavedLevelRecord best;
        ASSERT_EQ(best.Parse("0^0^0^0^3^3^3^3^3,3,3^0,1,2^7^0", 0), ReadOutcome::kWhole);
        record->savedLevels.assign(1, best);
        record->selectedLevel = 0;
        for (int day = 0; day < level; ++day) record->AdvanceLevel();
        ASSERT_EQ(record->selectedLevel, level);
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            modal.GetClock().SetTime(modal.GetClock().GetTime() + 16u);
            modal.RunTasks(0);
            AnimationTaskList().Run();
        }
    }
    // Runs the day until done() or a minute of game time has gone.
    bool RunUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 60000 / 16; ++frame) {
            if (done()) return true;
            Run(1);
        }
        return done();
    }

    // The four places taken, each customer asked what it wants, and money left on every place.
    void FillTheCounter() {
        ASSERT_NO_FATAL_FAILURE(SeatFourCustomers());
        for (int i = 0; i < clsShopGame::kPlaceCount; ++i) shop->DropMoney(10, 0, 0, 2, shop->GetPlace(i).customer->GetBody());
    }
    // The four places taken and each customer asked what it wants; she stands out of the way.
    void SeatFourCustomers() {
        ASSERT_TRUE(RunUntil([&] { return shop->GetState() == clsShopGame::kOpen; }));
        for (int more = clsShopGame::kPlaceCount - static_cast<int>(shop->GetRoster()->GetArrivals().size()) -
                        shop->CountBusyPlaces();
             more > 0; --more)
            shop->GetRoster()->AddArrival(0, 0, clsCustomerRoster::kFromPlan);
        auto all = [&](int state) {
            for (int i = 0; i < clsShopGame::kPlaceCount; ++i) {
                clsClient* customer = shop->GetPlace(i).customer;
                if (!customer || customer->GetServiceState() != state) return false;
            }
            return true;
        };
        ASSERT_TRUE(RunUntil([&] { return all(clsClient::kWaitingForAttention); }));
        for (int i = 0; i < clsShopGame::kPlaceCount; ++i) shop->GetPlace(i).customer->Attend(nullptr);
        ASSERT_TRUE(RunUntil([&] { return all(clsClient::kWaitingForItems); }));
        // She walks about the shop; the furniture and the counter are what must fit together.
        shop->GetHeroine()->SetPositionV(TVec2(-1000.0f, -1000.0f));
    }

    std::vector<ClickedPiece> ClickedPieces() {
        std::vector<ClickedPiece> pieces;
        TSpriteState none;
        for (int i = 0; i < clsShopGame::kPlaceCount; ++i) {
            const clsShopGame::CustomerPlace& place = shop->GetPlace(i);
            TPoint point{static_cast<int>(place.customerSpot.x), static_cast<int>(place.customerSpot.y)};
            clsClient* customer = place.customer;
            pieces.push_back({std::string("the ") + customer->GetLook().kindId + " at place " + std::to_string(i), point,
                              customer->GetBody()->GetFrameworkSprite()->HitTest(point, none, 1, -1),
                              [customer] { customer->Draw(); }});
            clsAnimatedSprite* money = place.moneyItem;
            TPoint spot{static_cast<int>(place.serviceSpot.x), static_cast<int>(place.serviceSpot.y)};
            pieces.push_back({"the money at place " + std::to_string(i), spot, SpriteRectContains(money, spot),
                              [money] { money->Draw(); }});
        }
        for (const auto& box : shop->GetMagicBoxes()) {
            int id = box->GetIngredientId();
            TPoint point{static_cast<int>(kMagicBoxColumns[id / 5]), static_cast<int>(kMagicBoxRows[id % 5])};
            clsMagicBox* drawn = box.get();
            pieces.push_back({"ingredient box " + std::to_string(id), point, box->HitTest(point), [drawn] { drawn->Draw(); }});
        }
        clsShelf* shelf = shop->GetShelf();
        for (int spot = 0; spot < clsShelf::kSpots; ++spot) {
            clsObjectRequired* potion = shelf->GetSpotItem(spot);
            TVec2 at = shelf->GetSpotSprite(spot)->GetPosition();
            TPoint point{static_cast<int>(at.x), static_cast<int>(at.y)};
            int found = -1;
            pieces.push_back({"the potion in drawer " + std::to_string(spot), point,
                              potion && shelf->FindSpotAt(point, found) && found == spot, [potion] { potion->Draw(); }});
        }
        for (size_t i = 0; i < shop->GetCauldrons().size(); ++i) {
            clsCauldron* cauldron = shop->GetCauldrons()[i].get();
            const TRect& mouth = cauldron->GetMouthZone();
            TPoint point{(mouth.left + mouth.right) / 2, (mouth.top + mouth.bottom) / 2};
            pieces.push_back({"the mouth of cauldron " + std::to_string(i), point, mouth.Contains(point),
                              [cauldron] { cauldron->Draw(); }});
        }
        return pieces;
    }

    // The charm the player's charm bits give (the best of the three won), drawn alone where the shop
    // hangs it; the point is its medallion's middle.
    ClickedPiece Charm() {
        auto charm = std::make_shared<clsSprite>(shop);
        charm->SetTexture(charm->GetSceneTexture("items/charms/charm4"));
        charm->SetPositionV(kCharmPosition);
        charm->Update(0.0f);
        TPoint medallion{static_cast<int>(kCharmPosition.x), static_cast<int>(kCharmPosition.y) + 4};
        return {"the charm", medallion, true, [charm] { charm->Draw(); }};
    }

    // The frame drawn over a plain background of that colour: the whole shop, or one piece alone.
    void DrawFrame(uint32_t background, const std::function<void()>& draw) {
        ASSERT_TRUE(renderer->BeginDraw(1));
        const float colour[4] = {((background >> 16) & 0xFF) / 255.0f, ((background >> 8) & 0xFF) / 255.0f,
                                 (background & 0xFF) / 255.0f, 1.0f};
        renderer->FillRect(TRect(0, 0, kWidth, kHeight), colour);
        ASSERT_TRUE(renderer->Begin2d());
        draw();
        renderer->End2d();
        renderer->EndDraw();
    }

    void ExpectEveryPieceInSight(int day) {
        std::vector<ClickedPiece> pieces = ClickedPieces();
        pieces.push_back(Charm());
        std::vector<uint32_t> whole(pieces.size());
        DrawFrame(0x000000, [&] { shop->Draw(); });
        for (size_t i = 0; i < pieces.size(); ++i) whole[i] = Pixel(pieces[i].point.x, pieces[i].point.y);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const ClickedPiece& piece = pieces[i];
            std::string where = "day " + std::to_string(day) + ": " + piece.name + " at (" + std::to_string(piece.point.x) +
                                ", " + std::to_string(piece.point.y) + ")";
            EXPECT_TRUE(piece.reached) << where << ": the click there does not reach it";
            DrawFrame(0x000000, piece.draw);
            uint32_t onBlack = Pixel(piece.point.x, piece.point.y);
            DrawFrame(0xFFFFFF, piece.draw);
            uint32_t onWhite = Pixel(piece.point.x, piece.point.y);
            EXPECT_LE(ChannelDifference(onBlack, onWhite), 8) << where << ": its picture is not drawn there";
            EXPECT_LE(ChannelDifference(onBlack, whole[i]), kSameColour)
                << where << ": another picture lies over it (its own colour " << std::hex << onBlack << ", the shop shows "
                << whole[i] << ")";
        }
    }

    // Every piece the shop answers a click on, drawn alone as it shows.
    std::vector<ClickablePiece> ClickablePieces() {
        auto* inSight = static_cast<ShopInSight*>(shop);
        std::vector<ClickablePiece> pieces;
        for (int i = 0; i < clsShopGame::kPlaceCount; ++i) {
            clsClient* customer = shop->GetPlace(i).customer;
            if (!customer) continue;
            pieces.push_back({std::string("the ") + customer->GetLook().kindId + " at place " + std::to_string(i),
                              customer->GetBody(), [customer] {
                                  customer->GetBody()->Draw();
                                  customer->GetRequestBubble()->Draw();
                                  for (int r = 0; r < customer->GetNumRequestedItems(); ++r) customer->GetRequest(r)->Draw();
                              }});
        }
        for (const auto& box : shop->GetMagicBoxes()) {
            clsMagicBox* drawn = box.get();
            pieces.push_back({"ingredient box " + std::to_string(box->GetIngredientId()), box->GetIngredient()->GetIcon(),
                              [drawn] { drawn->Draw(); }});
        }
        clsShelf* shelf = shop->GetShelf();
        for (int spot = 0; spot < clsShelf::kSpots; ++spot) {
            clsObjectRequired* potion = shelf->GetSpotItem(spot);
            if (potion && potion->GetSprite())
                pieces.push_back({"the potion in drawer " + std::to_string(spot), potion->GetSprite(), [potion] { potion->Draw(); }});
        }
        for (int slot = 0; slot < shelf->GetSlotCount(); ++slot) {
            clsObjectRequired* item = shelf->GetSlotItem(slot);
            if (item && item->GetSprite())
                pieces.push_back({"the artifact on slot " + std::to_string(slot), item->GetSprite(), [item] { item->Draw(); }});
        }
        for (size_t i = 0; i < shop->GetCauldrons().size(); ++i) {
            clsCauldron* cauldron = shop->GetCauldrons()[i].get();
            pieces.push_back({"cauldron " + std::to_string(i), cauldron->GetBody(), [cauldron] { cauldron->Draw(); }});
        }
        clsBucket* bucket = inSight->GetBucket();
        pieces.push_back({"the bucket", bucket->GetBody(), [bucket] { bucket->Draw(); }});
        if (clsHarp* harp = inSight->HarpSlot().get())
            pieces.push_back({"the harp", harp->GetBody(), [harp] { harp->Draw(); }});
        if (clsPlant* plant = inSight->GetPlant())
            pieces.push_back({"the plant", plant->GetBody(), [plant] { plant->Draw(); }});
        if (clsFenix* phoenix = inSight->PhoenixSlot().get())
            pieces.push_back({"the phoenix", phoenix->GetBody(), [phoenix] { phoenix->Draw(); }});
        return pieces;
    }

    // The frame's pixels at every sampled point, row by row.
    std::vector<uint32_t> SampleFrame(uint32_t background, const std::function<void()>& draw) {
        DrawFrame(background, draw);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kHeight; y += kSampleStep)
            for (int x = 0; x < kWidth; x += kSampleStep) pixels.push_back(Pixel(x, y));
        return pixels;
    }

    // Runs check(day) on each day at its busiest, the shop seen through ShopInSight and four customers
    // seated.
    void ForEachDayWithFourSeated(const std::function<void(int day)>& check) {
        for (int day = 1; day <= kDays; ++day) {
            ASSERT_NO_FATAL_FAILURE(GiveEverything(day - 1));
            Open<ShopInSight>(day - 1);
            ASSERT_NO_FATAL_FAILURE(SeatFourCustomers()) << "day " << day;
            check(day);
            Close();
        }
    }

    // Where a piece's own picture shows in the shop a click goes to no other piece: none hides
    // another. With a name, only that piece and the pieces it could hide or be hidden by are looked
    // at, and the named piece takes every click where it shows.
    void ExpectTakesTheClicksWhereItShows(int day, const std::string& watched = "") {
        std::vector<ClickablePiece> pieces = ClickablePieces();
        std::vector<uint32_t> whole = SampleFrame(0x000000, [&] { shop->Draw(); });
        // Whether each piece's own picture is what the shop shows at each sampled point, and where
        // it is a soft edge or shade: at least half covering, yet seen through.
        std::vector<std::vector<bool>> shown(pieces.size()), soft(pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            std::vector<uint32_t> onBlack = SampleFrame(0x000000, pieces[i].draw);
            std::vector<uint32_t> onWhite = SampleFrame(0xFFFFFF, pieces[i].draw);
            for (size_t k = 0; k < whole.size(); ++k) {
                int seenThrough = ChannelDifference(onBlack[k], onWhite[k]);
                shown[i].push_back(seenThrough <= 8 && ChannelDifference(onBlack[k], whole[k]) <= kSameColour);
                soft[i].push_back(seenThrough > 8 && seenThrough <= 128);
            }
        }
        auto indexOf = [&](clsBasicObject* object) {
            for (size_t i = 0; i < pieces.size(); ++i)
                if (pieces[i].hovered == object) return static_cast<int>(i);
            return -1;
        };
        auto nameOf = [&](clsBasicObject* object) {
            int index = indexOf(object);
            return index >= 0 ? pieces[static_cast<size_t>(index)].name : std::string(object ? "something else" : "nothing");
        };
        for (size_t i = 0; i < pieces.size(); ++i) {
            std::map<clsBasicObject*, std::vector<TPoint>> taken;
            for (size_t k = 0; k < whole.size(); ++k) {
                if (!shown[i][k]) continue;
                TPoint point{static_cast<int>(k % kSampledColumns) * kSampleStep, static_cast<int>(k / kSampledColumns) * kSampleStep};
                shop->OnMouseMove(point);
                clsBasicObject* hovered = shop->GetHoverObject();
                int taker = indexOf(hovered);
                bool watchedPiece = pieces[i].name == watched;
                bool looked = watched.empty() || watchedPiece || nameOf(hovered) == watched;
                // Where the taker's picture shows too, or lies over the piece as a soft edge or shade,
                // the eye cannot tell which of the two lies in front.
                bool excused = taker >= 0 && (shown[static_cast<size_t>(taker)][k] || soft[static_cast<size_t>(taker)][k]);
                bool elsewhere = hovered ? hovered != pieces[i].hovered && !excused : watchedPiece;
                if (elsewhere && looked) taken[hovered].push_back(point);
            }
            for (const auto& [object, points] : taken) {
                ADD_FAILURE() << "day " << day << ": " << pieces[i].name << " shows at " << points.size() * kSampleStep * kSampleStep
                              << " px (e.g. (" << points[points.size() / 2].x << ", " << points[points.size() / 2].y
                              << ")) where a click goes to " << nameOf(object);
            }
        }
        shop->OnMouseMove(TPoint{0, 0});
    }

    // Around the plant (its picture's and its balloon's rectangles), no click reaches it where nothing of
    // it shows: its pot, sprout, balloon and requests drawn alone cover less than half of the pixel.
    void ExpectThePlantTakesNoClickWhereItDoesNotShow(int day, clsPlant& plant) {
        std::vector<uint32_t> onBlack = SampleFrame(0x000000, [&] { plant.Draw(); });
        std::vector<uint32_t> onWhite = SampleFrame(0xFFFFFF, [&] { plant.Draw(); });
        TSpriteState none;
        TRect body = plant.GetBody()->GetFrameworkSprite()->GetRect(none, -1);
        TRect balloon = plant.GetHoverSprite()->GetFrameworkSprite()->GetRect(none, -1);
        std::vector<TPoint> taken;
        for (size_t k = 0; k < onBlack.size(); ++k) {
            TPoint point{static_cast<int>(k % kSampledColumns) * kSampleStep, static_cast<int>(k / kSampledColumns) * kSampleStep};
            bool near = body.Contains(point.x, point.y) || balloon.Contains(point.x, point.y);
            if (!near || ChannelDifference(onBlack[k], onWhite[k]) <= 128) continue;
            shop->OnMouseMove(point);
            if (shop->GetHoverObject() == plant.GetBody()) taken.push_back(point);
        }
        if (!taken.empty())
            ADD_FAILURE() << "day " << day << ": the plant takes the clicks at " << taken.size() * kSampleStep * kSampleStep
                          << " px where it does not show (e.g. (" << taken[taken.size() / 2].x << ", "
                          << taken[taken.size() / 2].y << "))";
        shop->OnMouseMove(TPoint{0, 0});
    }

    std::unique_ptr<TSoundManager> sound;
    BuiltAssets assets;
};

TEST_F(ShopOverlapTest, EveryDayAtItsBusiestShowsEveryPieceWhereItIsClicked) {
    for (int day = 1; day <= kDays; ++day) {
        ASSERT_NO_FATAL_FAILURE(GiveEverything(day - 1));
        Open(day - 1);
        ASSERT_NO_FATAL_FAILURE(FillTheCounter()) << "day " << day;
        ExpectEveryPieceInSight(day);
        Close();
    }
}

// The plant stands apart: its pot, sprout and balloon take its clicks, and the cauldrons, customers
// and boxes around it keep theirs; beside them, where nothing of it shows, it takes none.
TEST_F(ShopOverlapTest, ThePlantAndTheOtherPiecesEachTakeTheClicksWhereTheyShow) {
    ForEachDayWithFourSeated([&](int day) {
        clsPlant* plant = static_cast<ShopInSight*>(shop)->GetPlant();
        if (!plant) {
            EXPECT_LT(day, kFirstDayOfThePlant) << "day " << day << " has no plant";
            return;
        }
        ASSERT_TRUE(RunUntil([&] { return plant->HasRequests(); })) << "day " << day;
        ExpectTakesTheClicksWhereItShows(day, "the plant");
        ExpectThePlantTakesNoClickWhereItDoesNotShow(day, *plant);
    });
}

// Every piece the player may click, on every day at its busiest, takes the clicks wherever it shows,
// and no piece's click zone reaches over another piece that shows.
TEST_F(ShopOverlapTest, EveryClickablePieceTakesTheClicksWhereItShows) {
    ForEachDayWithFourSeated([&](int day) { ExpectTakesTheClicksWhereItShows(day); });
}

// Each kind at every place of the counter, from its arrival on: its patience bar shows whole on the
// screen from the moment it appears, while a customer still glides in as well as once it stands.
TEST_F(ShopOverlapTest, EveryKindsPatienceBarShowsWholeAtEveryPlace) {
    using Make = clsClient* (*)(clsGameInterface*, clsObjectRequired*);
    const std::pair<const char*, Make> kinds[] = {
        {"Alchemist", [](clsGameInterface* shop, clsObjectRequired* wish) -> clsClient* { return new clsMage(shop, wish, false); }},
        {"Druid", [](clsGameInterface* shop, clsObjectRequired* wish) -> clsClient* { return new clsDruid(shop, wish, false); }},
        {"Medusa", [](clsGameInterface* shop, clsObjectRequired* wish) -> clsClient* { return new clsMedusa(shop, wish, false); }},
        {"Ogre", [](clsGameInterface* shop, clsObjectRequired* wish) -> clsClient* { return new cls2Head(shop, wish, false); }},
        {"Shadow", [](clsGameInterface* shop, clsObjectRequired* wish) -> clsClient* { return new clsShadow(shop, wish, false); }},
        {"Vampire", [](clsGameInterface* shop, clsObjectRequired* wish) -> clsClient* { return new clsVampire(shop, wish, false); }},
        {"Witch", [](clsGameInterface* shop, clsObjectRequired* wish) -> clsClient* { return new clsWitch(shop, wish, false); }},
    };
    const TRect screen(0, 0, kWidth, kHeight);
    for (const auto& [name, make] : kinds) {
        const char* kind = name;  // a plain variable: the lambdas below capture it
        ASSERT_NO_FATAL_FAILURE(GiveEverything(11));
        Open(11);
        for (int i = 0; i < clsShopGame::kPlaceCount; ++i)
            shop->AddCustomer(make(shop, shop->GetRoster()->CreatePotionRequest(-1)));
        std::vector<bool> reported(clsShopGame::kPlaceCount, false);
        auto barsInside = [&] {
            for (int i = 0; i < clsShopGame::kPlaceCount; ++i) {
                clsClient* customer = shop->GetPlace(i).customer;
                clsStatusBar* bar = customer ? customer->GetPatienceBar() : nullptr;
                if (!bar || reported[i]) continue;
                TRect shown = bar->GetSprite()->GetFrameworkSprite()->GetRect(TSpriteState(), -1);
                if (shown.left >= screen.left && shown.top >= screen.top && shown.right <= screen.right &&
                    shown.bottom <= screen.bottom)
                    continue;
                reported[i] = true;
                ADD_FAILURE() << "the " << kind << "'s patience bar at place " << i << " shows at (" << shown.left << ", "
                              << shown.top << ", " << shown.right << ", " << shown.bottom << "), not whole on the screen";
            }
        };
        auto allWaiting = [&] {
            barsInside();
            for (int i = 0; i < clsShopGame::kPlaceCount; ++i) {
                clsClient* customer = shop->GetPlace(i).customer;
                if (!customer || !customer->GetPatienceBar() || customer->GetBody()->GetVelocity() != TVec2()) return false;
            }
            return true;
        };
        EXPECT_TRUE(RunUntil(allWaiting)) << "the " << kind << "s do not all stand waiting at their places";
        Close();
    }
}

}  // namespace
