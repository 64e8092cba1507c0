/*
 * Tests for the collapse board and its move logic, written as text pictures of the grid. Build
 * lays a picture out with its last line on the bottom row, the incoming row, so a three-line
 * picture starts at row 12. Read draws the board back, with '*' for vanishing pieces. A click
 * collects a group, removes it or lets an arrow or bomb act; removed pieces then flash and arrive,
 * and the board drops pieces and closes empty columns. Other tests cover the group list, arrow
 * colours, appending, shifting rows and board geometry.
 */
#include "tests/game/modes/collapse/collapse_fixture.h"

namespace {

using Picture = std::vector<std::string>;

struct ClickCase {
    const char* name;
    Picture before;
    int line, column;  // the clicked cell in the picture
    Picture after;     // '*' marks a piece on its way out
};

// Makes the test output name a case by its name.
std::ostream& operator<<(std::ostream& out, const ClickCase& c) { return out << c.name; }

class CollapseClickTest : public CollapseTest, public testing::WithParamInterface<ClickCase> {};

const ClickCase kClickCases[] = {
    {"TwoOfAColourStay", {"..........", "gg.r......", ".........."}, 1, 0, {"..........", "gg.r......", ".........."}},
    {"ThreeInAnLGo", {"g.........", "gg.r......", ".........."}, 1, 1, {"*.........", "**.r......", ".........."}},
    {"OtherColoursStayOut", {"ggpgg.....", ".........."}, 0, 0, {"ggpgg.....", ".........."}},
    {"TwoPlainAndABombDoNotCount", {"ggB.......", ".........."}, 0, 0, {"ggB.......", ".........."}},
    {"ThreePlainTakeTheBombWithoutItGoingOff",
     {"rrrr......", "gggBr.....", "rrrr......"}, 1, 0, {"rrrr......", "****r.....", "rrrr......"}},
    {"ABlackBottleJoinsButDoesNotSpread", {"gggKg.....", ".........."}, 0, 1, {"****g.....", ".........."}},
    {"AColumnArrowOfTheColourJoinsButIsNotPlain", {"rr^.......", ".........."}, 0, 0, {"rr^.......", ".........."}},
    {"ARowArrowOfTheColourBecomesPlainAndCounts", {"rr<.......", ".........."}, 0, 0, {"***.......", ".........."}},
    {"TheIncomingRowDoesNotJoin", {"gg........", "g........."}, 0, 0, {"gg........", "g........."}},
    {"ARowArrowRecoloursBothWaysUpToAGap", {"gpy.g<ypgy", ".........."}, 0, 5, {"gpy.rrrrrr", ".........."}},
    {"AColumnArrowStopsAtAGapAndTheIncomingRow",
     {"g.........", "..........", "p.........", "^.........", "y........."}, 3, 0,
     {"g.........", "..........", "r.........", "r.........", "y........."}},
    {"ABombClearsFiveColumnsAndFourRows",
     {"gggggggggg", "gggggggggg", "gggggggggg", "ggggBggggg", "gggggggggg", "gggggggggg", "rrrrrrrrrr"}, 3, 4,
     {"gggggggggg", "gg*****ggg", "gg*****ggg", "gg*****ggg", "gg*****ggg", "gggggggggg", "rrrrrrrrrr"}},
    {"ABombAtTheEdgeClearsWhatLiesOnTheGrid",
     {"ppppp.....", "ppppp.....", "ppppp.....", "ppppp.....", "Bpppp.....", "yyyyy....."}, 4, 0,
     {"ppppp.....", "ppppp.....", "***pp.....", "***pp.....", "***pp.....", "yyyyy....."}},
};

TEST_P(CollapseClickTest, TheClickLeavesTheBoardAsDrawn) {
    const ClickCase& c = GetParam();
    Build(c.before);
    // A case clicks only a free piece, so a busy cell cannot hide the rule being tested.
    ASSERT_TRUE(At(c.line, c.column)->IsFree());
    moves->Click(At(c.line, c.column));
    EXPECT_EQ(Read(), c.after);
    // What stays is free again; what goes is not.
    for (int row = 0; row < CollapseBoard::kIncomingRow; ++row)
        for (int column = 0; column < CollapseBoard::kColumns; ++column)
            if (clsCollapseItem* piece = board->Get(row, column)) {
                // In every case, pieces left on the board become pickable again and removed ones
                // stay unpickable.
                EXPECT_EQ(piece->IsSelectable(), piece->GetState() < clsCollapseItem::kVanishing) << row << "," << column;
            }
    // A click leaves no collected group behind.
    EXPECT_TRUE(moves->GetGroup().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Clicks, CollapseClickTest, testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollapseTest, TheGroupListsItsMembersNewestFirst) {
    Build({"g.........", "ggg.......", ".........."});
    // The four greens form one group, and GroupCounts accepts it.
    moves->CollectGroup(At(1, 0));
    std::vector<std::pair<int, int>> members;
    for (const clsCollapseItem* piece = moves->GetGroup().Front(); piece; piece = piece->next)
        members.push_back({piece->GetRow(), piece->GetColumn()});
    // From (13, 0): up (12, 0) then right (13, 1) are stacked; (13, 1) is taken first and spreads to (13, 2).
    EXPECT_EQ(members, (std::vector<std::pair<int, int>>{{12, 0}, {13, 2}, {13, 1}, {13, 0}}));
    EXPECT_TRUE(moves->GroupCounts());
}

// Two half-second updates make one second, and each second moves the arrow to its next colour,
// reaching red again after four. The arrow in the incoming row keeps red. One more second turns
// the grid arrow green, and clicking it paints the three reds and itself green without removing
// anything.
TEST_F(CollapseTest, AnArrowCyclesItsColourEverySecondWhileSelectableAndPaintsInIt) {
    Build({"rrr<......", "g<........"});
    clsCollapseItem* arrow = At(0, 3);
    std::vector<int> colours;
    for (int second = 0; second < 4; ++second) {
        board->Update(0.5f);
        board->Update(0.5f);
        colours.push_back(arrow->GetColor());
    }
    EXPECT_EQ(colours, (std::vector<int>{kGreen, kPurple, kYellow, kRed}));
    EXPECT_EQ(At(1, 1)->GetColor(), kRed) << "an arrow in the incoming row waits";
    board->Update(1.0f);
    moves->Click(arrow);
    EXPECT_EQ(Read(), (Picture{"gggg......", "g<........"}));
}

TEST_F(CollapseTest, RemovedPiecesReachTheBottlesThenTheBoardFallsAndClosesItsColumns) {
    Build({"g..p......", "..r.......", "y.........", "rrr.......", "r..g......", "pppppppppp"});
    moves->Click(At(3, 0));
    EXPECT_EQ(moves->GetRemoving().Count(), 4);
    FinishRemoval();
    EXPECT_TRUE(moves->GetRemoving().IsEmpty());
    EXPECT_EQ(Read(), (Picture{"..........", "..........", "..........", "g.p.......", "yrg.......", "pppppppppp"}));
    EXPECT_EQ(board->Get(13, 2)->GetColumn(), 2) << "a moved piece knows its cell";
}

// A three-frame animation keeps the pieces vanishing rather than finishing at once. Only a piece
// whose flash has ended comes out of TakeArrived and leaves the removing list; the others stay as
// '*'.
TEST_F(CollapseTest, PiecesStillVanishingStayInTheRemovingListUntilTheirFlashEnds) {
    AddAnimation("fx/collapse/pieces/green", 3);
    Build({"ggg.......", ".........."});
    std::vector<clsCollapseItem*> group = {At(0, 0), At(0, 1), At(0, 2)};
    moves->Click(group[0]);
    board->Update(0.0f);
    EXPECT_TRUE(moves->TakeArrived().empty());
    EXPECT_EQ(moves->GetRemoving().Count(), 3);
    EXPECT_EQ(group[1]->GetState(), clsCollapseItem::kVanishing);
    FinishAction(group[1]->GetFlash());
    board->Update(0.0f);
    EXPECT_EQ(moves->TakeArrived(), std::vector<clsCollapseItem*>{group[1]});
    EXPECT_EQ(moves->GetRemoving().Count(), 2);
    EXPECT_EQ(Read().front(), "*.*.......");
}

// A flash whose end never comes (its animation stalled) holds its piece no longer than the longest
// vanish of game time: then the pieces reach their bottle all the same, and the board settles.
TEST_F(CollapseTest, APieceWhoseFlashNeverEndsIsDoneAfterTheLongestVanish) {
    AddAnimation("fx/collapse/pieces/green", 3);
    Build({"ggg.......", ".........."});
    moves->Click(At(0, 0));
    // Three quarter-steps stay short of the longest vanish, and the fourth reaches it, so all
    // three pieces arrive together.
    const float frame = clsCollapseItem::kLongestVanishSeconds / 4;
    for (int step = 0; step < 3; ++step) {
        board->Update(frame);
        ASSERT_TRUE(moves->TakeArrived().empty()) << "after " << step + 1 << " frames";
    }
    board->Update(frame);
    EXPECT_EQ(moves->TakeArrived().size(), 3u);
    EXPECT_TRUE(moves->GetRemoving().IsEmpty());
}

struct AppendCase {
    const char* row;
    // The column the appended piece should land in.
    int column;  // -1: refused
};

TEST_F(CollapseTest, AppendToRowGoesRightOfTheRightmostPieceAndRefusesATakenLastColumn) {
    // A piece lands right of the rightmost piece even past a gap, as 'g....g....' giving column 6.
    // It is refused when the last column is taken.
    const AppendCase cases[] = {
        {"..........", 0}, {"gggg......", 4}, {"g....g....", 6}, {"g........g", -1}, {"gggggggggg", -1}};
    for (const AppendCase& c : cases) {
        board->Clear();
        Build({c.row});
        auto* piece = new clsCollapseItem(scene.get(), kPlain, kRed);
        bool appended = board->AppendToRow(piece, CollapseBoard::kIncomingRow);
        EXPECT_EQ(appended, c.column >= 0) << c.row;
        if (appended) {
            EXPECT_EQ(board->Get(CollapseBoard::kIncomingRow, c.column), piece) << c.row;
        } else {
            // A refused piece still belongs to the test, which deletes it; an appended one is left
            // to the board.
            delete piece;
        }
    }
    auto* piece = new clsCollapseItem(scene.get(), kPlain, kRed);
    // Row kRows is one past the last row, and a null piece is refused as well.
    EXPECT_FALSE(board->AppendToRow(piece, CollapseBoard::kRows)) << "below the grid";
    EXPECT_FALSE(board->AppendToRow(nullptr, 0));
    delete piece;
}

TEST_F(CollapseTest, ShiftUpMovesEveryRowUpOnlyWhileRowZeroIsEmpty) {
    Build({"g.........", "..........", "..........", "..........", "..........", "..........", "..........",
           "..........", "..........", "..........", "..........", "..........", "..........", "r.........",
           "pppppppppp"});
    board->ShiftUp();
    EXPECT_EQ(Read().front(), "g.........") << "row 0 is taken: nothing moves";
    EXPECT_EQ(Read().back(), "pppppppppp");
    board->Get(0, 0)->Destroy();
    board->Update(0.0f);
    board->ShiftUp();
    Picture after = Read();
    EXPECT_EQ(after[12], "r.........");
    EXPECT_EQ(after[13], "pppppppppp");
    EXPECT_EQ(after[14], "..........");
    EXPECT_EQ(board->Get(13, 4)->GetRow(), 13);
}

TEST_F(CollapseTest, TheBoardPlacesPiecesAtTheirCellCentresAndTakesClicksInsideItsRectangle) {
    // With 36-pixel pieces the grid's top-left corner is at (58, 34), and a piece sits at the
    // centre of its cell. Cell (2, 3) gives x = 3*36+58+18 = 184 and y = 2*36+34+18 = 124.
    AddPicture(clsCollapseItem::kSheet, 36, 36);
    auto* piece = new clsCollapseItem(scene.get(), kPlain, kGreen);
    ASSERT_TRUE(board->Set(piece, 2, 3, false));
    EXPECT_EQ(piece->GetPosition().x, 3 * 36 + 58 + 18);
    EXPECT_EQ(piece->GetPosition().y, 2 * 36 + 34 + 18);
    clsCollapseItem other(scene.get(), kPlain, kRed);
    // Set refuses a taken cell, and also row 15, which lies below the grid.
    EXPECT_FALSE(board->Set(&other, 2, 3, false)) << "taken";
    EXPECT_FALSE(board->Set(&other, 15, 0, true)) << "outside";
    struct Point { int x, y; bool inside; int row, column; };
    // CellAt divides the offset from (58, 34) by 36, so (417, 573) gives column 359/36 = 9 and row
    // 539/36 = 14, the last cell. An x of 418 or a y of 574 is one pixel past the grid and an x of
    // 57 one pixel before it, while (93, 70) gives row 1, column 0.
    const Point points[] = {{58, 34, true, 0, 0}, {417, 573, true, 14, 9}, {418, 100, false, 0, 0},
                            {100, 574, false, 0, 0}, {57, 100, false, 0, 0}, {93, 70, true, 1, 0}};
    for (const Point& p : points) {
        int row = -1, column = -1;
        EXPECT_EQ(board->CellAt(p.x, p.y, row, column), p.inside) << p.x << "," << p.y;
        if (p.inside) {
            EXPECT_EQ(std::make_pair(row, column), std::make_pair(p.row, p.column)) << p.x << "," << p.y;
        }
    }
}

}  // namespace
