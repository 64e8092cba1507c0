/*
 * A window that shows nothing: it keeps the options it was made with, a queue of event records,
 * the pointer's position, the clipboard's text and the message boxes asked for, and counts the
 * cursor images set and the frames presented. PollEvent hands records out in queue order. PostQuit
 * appends a quit record, which QuitWaiting finds without taking it.
 */
#include <algorithm>

#include "platform/window/window.h"

namespace platform {

bool HeadlessWindow::Create(const WindowOptions& options) {
    created = true;
    title = options.title;
    width = options.width;
    height = options.height;
    fullScreen = options.fullScreen;
    return true;
}

bool HeadlessWindow::PollEvent(NativeEvent& event) {
    if (queue.empty()) return false;
    event = queue.front();
    queue.pop_front();
    // Records with a message from kMsgMouseMove to kMsgExtraDown carry a position; the window
    // keeps it, so GetMousePosition answers as if the pointer had moved there.
    if (event.message >= kMsgMouseMove && event.message <= kMsgExtraDown) {
        mouseX = event.x;
        mouseY = event.y;
    }
    return true;
}

void HeadlessWindow::PostQuit() {
    NativeEvent quit;
    quit.message = kMsgQuit;
    queue.push_back(quit);
}

bool HeadlessWindow::QuitWaiting(uint32_t& code) {
    // The first quit record anywhere in the queue, not only at its front; it stays queued for
    // PollEvent.
    auto quit = std::find_if(queue.begin(), queue.end(), [](const NativeEvent& e) { return e.message == kMsgQuit; });
    if (quit == queue.end()) return false;
    code = quit->code;
    return true;
}

bool HeadlessWindow::SetFullScreen(bool on) {
    fullScreen = on;
    return true;
}

void HeadlessWindow::SetClientSize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
}

bool HeadlessWindow::SetClipboardText(const std::string& utf8) {
    clipboard = utf8;
    return true;
}

void HeadlessWindow::SetCursorImage(const uint32_t* argb, int width, int height, int hotX, int hotY) {
    // Only counted; the pixels are not kept.
    ++cursorImagesSet;
}

void HeadlessWindow::WarpMouse(int x, int y) {
    mouseX = x;
    mouseY = y;
}

void HeadlessWindow::GetMousePosition(int& x, int& y) {
    x = mouseX;
    y = mouseY;
}

void HeadlessWindow::ShowMessageBox(const std::string& caption, const std::string& text) {
    // Each box is kept as one line, "caption: text", in the order asked.
    messageBoxes.push_back(caption + ": " + text);
}

void HeadlessWindow::PresentFrame(const uint32_t* pixels, int frameWidth, int frameHeight, int pitchBytes,
                                  const Box* changed) {
    ++framesPresented;
}

}  // namespace platform
