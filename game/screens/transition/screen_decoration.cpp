/*
 * Creates the decoration window and puts it among a screen's children, in front of the others but
 * behind the first child that is a clsTransition. It then draws by calling the stored function
 * inside a 2-D pass.
 */
#include "game/screens/transition/screen_decoration.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/renderer.h"
#include "game/screens/transition/transition.h"

clsScreenDecoration* clsScreenDecoration::AddTo(TWindow& screen, std::function<void()> draw) {
    auto* decoration = new clsScreenDecoration(std::move(draw));
    // Covers the whole screen: its size is the screen's size at the moment it is added.
    decoration->SetSize(screen.GetWidth(), screen.GetHeight());
    const std::vector<TWindow*>& children = screen.GetChildren();
    // Only the first child that is a kind of clsTransition is moved. With none, the decoration
    // simply goes in front of every child.
    auto transition = std::find_if(children.begin(), children.end(),
                                   [](TWindow* child) { return child->IsKindOf(clsTransition::ClassId()); });
    // Children are added in front: the transition goes out, the decoration in, the transition back.
    TWindow* front = transition == children.end() ? nullptr : *transition;
    if (front) screen.RemoveChild(front);
    screen.AddChild(decoration, false);
    if (front) screen.AddChild(front, false);
    return decoration;
}

clsScreenDecoration::clsScreenDecoration(std::function<void()> draw) : draw_(std::move(draw)) {}

void clsScreenDecoration::Draw() {
    TRenderer* renderer = TRenderer::Get();
    // Begin2d is tried only when no 2-D pass is open, and End2d only closes a pass this call
    // opened, so a caller already drawing in 2-D keeps its own pass.
    bool entered = renderer && !renderer->IsIn2d() && renderer->Begin2d();
    draw_();
    if (entered) renderer->End2d();
}
