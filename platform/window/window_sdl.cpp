#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/window/box_focus.h"
#include "platform/window/frame_scaler.h"
#include "platform/window/held_keys.h"
#include "platform/window/idle_wait.h"
#include "platform/window/map_watch.h"
#include "platform/window/message_lines.h"
#include "platform/window/picture_fit.h"
#include "platform/window/row_difference.h"
#include "platform/window/session_bus.h"
#include "platform/window/shape_wait.h"
#include "platform/window/switch_focus.h"
#include "platform/window/window_sdl.h"
#include "platform/window/window_sdl_cursor.h"
#include "platform/window/window_sdl_input.h"
#include "platform/window/window_sdl_wm.h"

namespace platform {
namespace {

// Starts SDL's video. A display server that is busy with other clients now and then refuses one
// connection, so a failed start is tried again a few times.
bool StartVideo() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        SDL_Delay(20);
    }
    return false;
}

// SDL's video as the display probe leaves it: started, for the first window to take over (main thread only).
struct DisplayProbeState {
    bool videoHeld = false;
};

DisplayProbeState& GetDisplayProbeState() {
    static DisplayProbeState state;
    return state;
}

// Takes over the probe's start of SDL video, or starts it.
bool TakeOrStartVideo() {
    DisplayProbeState& probe = GetDisplayProbeState();
    if (!probe.videoHeld) return StartVideo();
    probe.videoHeld = false;
    return true;
}

// A frame handed over by any thread; shown by the main thread when it next polls or waits.
struct PendingFrame {
    std::mutex lock;
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    bool fresh = false;
    bool black = true;  // no pixel lit
    // After a switch the display made anew hands over its black frame before the game draws on it: frames with no
    // pixel lit are let go until one has something in it, and the last picture stays in its place meanwhile.
    bool holdingBlack = false;
    Box changed;  // what changed since the window last took the frame
    std::vector<RowSpan> changedRows;  // and in each row, the columns from the first to the last that changed
};

const uint32_t* RowOf(const uint32_t* pixels, int row, int pitchBytes) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                             static_cast<size_t>(row) * pitchBytes);
}

// Copies the pixels [x, x + width) of a row of the frame over the frame before's; widens changed, and the row's own
// changed span, by what differs.
bool CopyRow(const uint32_t* from, uint32_t* to, int x, int width, int row, Box& changed, RowSpan& rowChanged) {
    from += x;
    to += x;
    RowSpan copied = DifferingSpan(from, to, width);
    if (copied.Empty()) return false;
    std::memcpy(to + copied.first, from + copied.first, static_cast<size_t>(copied.last - copied.first) * 4);
    int left = x + copied.first, right = x + copied.last;
    rowChanged = Joined(rowChanged, {left, right});
    if (changed.width == 0) {
        changed = {left, row, right - left, 1};
        return true;
    }
    int changedRight = std::max(changed.x + changed.width, right);
    int changedBottom = std::max(changed.y + changed.height, row + 1);
    changed.x = std::min(changed.x, left);
    changed.y = std::min(changed.y, row);
    changed.width = changedRight - changed.x;
    changed.height = changedBottom - changed.y;
    return true;
}

// The part of a frame of width x height pixels to compare with the frame before: what the caller says changed
// (within the frame), or the whole frame.
Box ComparedPart(const Box* changed, int width, int height) {
    if (!changed) return {0, 0, width, height};
    int left = std::clamp(changed->x, 0, width), top = std::clamp(changed->y, 0, height);
    int right = std::clamp(changed->x + changed->width, left, width);
    int bottom = std::clamp(changed->y + changed->height, top, height);
    return {left, top, right - left, bottom - top};
}

bool Unlit(const uint32_t* pixels, int width, int height, int pitchBytes) {
    for (int row = 0; row < height; ++row) {
        const uint32_t* line = RowOf(pixels, row, pitchBytes);
        if (!std::all_of(line, line + width, [](uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0; })) return false;
    }
    return true;
}

// The window's pixels as the scaler writes them.
TargetPixels TargetOf(const SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    return {surface.pixels, surface.w,          surface.h,         surface.pitch, format.BitsPerPixel,
            format.Rmask,   format.Gmask,       format.Bmask,      format.Amask};
}

class SdlWindow : public Window {
public:
    ~SdlWindow() override;

    bool Create(const WindowOptions& options) override;
    bool IsCreated() const override { return window_ != nullptr; }
    uint32_t Handle() const override { return window_ ? SDL_GetWindowID(window_) : 0; }
    bool DesktopSize(int& width, int& height) const override;
    void GetClientSize(int& width, int& height) const override;
    void GetClientOrigin(int& x, int& y) const override;
    bool PollEvent(NativeEvent& event) override;
    void WaitForEvent(uint32_t timeoutMs) override;
    void Wake() override;
    void Push(const NativeEvent& event) override { records_.push_back(event); }
    void PostQuit() override;
    bool QuitWaiting(uint32_t& code) override;
    void SetTitle(const std::string& utf8) override;
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    bool HasFocus() const override;
    void Raise() override;
    bool SetFullScreen(bool on) override;
    void SetClientSize(int width, int height) override;
    bool SetClipboardText(const std::string& utf8) override;
    std::string GetClipboardText() override;
    void ShowSystemCursor(bool on) override;
    void SetCursorImage(const uint32_t* argb, int width, int height, int hotX, int hotY) override;
    void WarpMouse(int x, int y) override;
    void GetMousePosition(int& x, int& y) override;
    void CaptureMouse(bool on) override;
    void PresentFrame(const uint32_t* pixels, int width, int height, int pitchBytes, const Box* changed) override;

private:
    SdlInputState InputState() const;
    // Once the display server went away: the quit record, once. The connection is read for it only when nothing read
    // it since the last look.
    void NoteLostServer();
    // Reads what the server sent into SDL's queue: a notice of the window's new shape reaches SDL before a frame is
    // drawn for the old one.
    void ReadServer();
    // Reads what the server sent, as ReadServer, but into the display library's queue only: true when nothing waits
    // there or in SDL's, so that a wait on the connection ends with the server's next message.
    bool ReadQuiet();
    // SDL's next event among those read already.
    bool TakeSdlEvent(SDL_Event& event);
    // A frame handed over, or the last one again, waits to be drawn.
    bool FrameWaiting();
    // Until a focus loss held back is due, or a frame held for the window's new shape may show without it.
    uint32_t MsUntilOwnWork() const;
    // Whether a frame may be drawn now, for the shape the window has on the server.
    bool ShapeSettled();
    Size SurfaceSize() const;
    Size ScreenSize() const;
    void ShowPendingFrame();
    Box TakeFrame();  // with frame_.lock held; answers what changed
    // Both scale the frame handed over into the window's surface (frame_.lock held); the part answers where it drew.
    void DrawFrame(const PictureFit& fit, SDL_Surface& surface);
    Box DrawPart(const PictureFit& fit, SDL_Surface& surface, const Box& changed);
    // Only the columns of changedRows, one span per frame row, where given.
    void Scale(const PictureFit& fit, SDL_Surface& surface, const Box& part, const RowSpan* changedRows = nullptr);
    // Where the picture shows in the window now.
    PictureFit Fit() const;
    // The part of SDL's drawing surface the window shows.
    void ShownSize(int& width, int& height) const;
    void LearnServerSize(int width, int height);
    bool LearnServerSize();  // asks the server; true when the size changed
    // What a notice from the display server tells of the window's shape.
    void LearnFromNotice(const SDL_SysWMmsg& notice);
    // Whether the window manager's state for the window is the one the switch asked for.
    void LearnState();
    // The time on the server's clock a notice carries; a loss held back may fall due with it.
    void LearnStamp(const SDL_SysWMmsg& notice);
    // A record of the loss held back, once it is due.
    void TellDueLoss();
    // Asks the server for the time, when the switch's hold on a loss waits for it (at the end of a read of the queue).
    void AskStampWhenWanted();
    // The switch's request once more, unless the window manager took it meanwhile.
    void AskAgain();
    // Covering the desktop once more, unless the window covers it; a window manager that started meanwhile is asked
    // for full screen instead.
    void CoverAgain();
    // The window's first look: full screen or not.
    bool ShowFirst(bool fullScreen);
    void PlaceWindowed();
    void Show();
    bool IsFullScreen() const;
    // Full screen without a window manager to grant it: a window without borders over the whole desktop.
    void CoverDesktop();
    void LeaveDesktop();
    bool DesktopBounds(SDL_Rect& desktop) const;
    void ScaleCursor(double scale);

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    // A frame was taken to show: the window shows black before.
    bool pictureTaken_ = false;
    bool scaleRefusedNoted_ = false;  // said once that the window's pixels cannot be scaled into
    // The frames' size: the window's points as the game counts them, whatever the window's own size.
    int pictureWidth_ = 0, pictureHeight_ = 0;
    // The size of the window when it is not full screen.
    int windowedWidth_ = 0, windowedHeight_ = 0;
    SwitchFocus switchFocus_;
    HeldKeys heldKeys_;
    bool coveringDesktop_ = false;
    // The window is made hidden and shown once the game says whether it is full screen (or has a frame to show): a
    // window manager takes it in as asked, without a look at it in the other shape first.
    bool shown_ = false;
    // Shown full screen under a window manager and not yet back in a window.
    bool neverWindowed_ = false;
    // Full screen as the window manager of an X server was asked for it. SDL is not told: it would ask once more and
    // wait for the answer.
    bool askedFullScreen_ = false;
    // The last switch was asked of the window manager directly.
    bool askedManager_ = false;
    // The window's size as the display server has it, and the waits for a switch's answer and for SDL to learn it.
    ShapeWait shape_;
    Box shownFit_;  // where the picture was shown last
    std::vector<RowSpan> takenRows_;  // the changed columns of each row of the frame last taken
    SDL_Cursor* cursor_ = nullptr;
    std::vector<uint32_t> cursorPicture_;
    int cursorWidth_ = 0, cursorHeight_ = 0, cursorHotX_ = 0, cursorHotY_ = 0;
    double cursorScale_ = 1.0;
    uint32_t quitEventType_ = 0;
    uint32_t wakeEventType_ = 0;  // ignored by PollEvent: it only ends SDL's wait
    // On an X server the idle wait is the window's own, on the connection's descriptor (-1 elsewhere: SDL's wait).
    IdleWait idleWait_;
    std::atomic<int> serverConnection_{-1};
    bool redraw_ = false;  // the window was uncovered: show the last frame again
    bool frameShown_ = false;
    // The display server shows the window black until it is drawn (an X server does): no black picture needs drawing
    // before the first frame.
    bool serverShowsBlack_ = false;
    bool serverLostNoted_ = false;
    bool connectionRead_ = false;  // since NoteLostServer last looked
    std::deque<NativeEvent> records_;
    PendingFrame frame_;
};

SdlWindow::~SdlWindow() {
    // A display server that went away took the window with it, and SDL would wait for its answers forever.
    if (serverLostNoted_ || (window_ && !WithdrawWindow(window_))) return;
    if (cursor_) SDL_FreeCursor(cursor_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Create(const WindowOptions& options) {
    if (window_) return true;
    // Closing the window is a request the game answers, not an automatic quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Frames arrive drawn already and are scaled straight onto the window's own surface, which keeps its picture
    // from one frame to the next (a frame that changed in part is drawn again in part). A surface SDL would back
    // with OpenGL costs a start of its own and, without a graphics card, three times the processor time per frame;
    // its driver also ends the process on an X error.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!videoStarted_) {
        if (!TakeOrStartVideo()) return false;
        videoStarted_ = true;
        quitEventType_ = SDL_RegisterEvents(2);
        wakeEventType_ = quitEventType_ + 1;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    if (!SDL_GetWindowSurface(window_)) {
        SDL_DestroyWindow(std::exchange(window_, nullptr));
        return false;
    }
    pictureWidth_ = windowedWidth_ = options.width;
    pictureHeight_ = windowedHeight_ = options.height;
    serverShowsBlack_ = ShowBlackUntilDrawn(window_);
    // The server tells each change of the window's shape, whoever made it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    WatchServerConnection(window_);
    if (idleWait_.IsReady()) serverConnection_ = ServerConnection(window_);
    LearnServerSize();
    if (options.fullScreen) SetFullScreen(true);
    SDL_StartTextInput();
    return true;
}

bool SdlWindow::DesktopSize(int& width, int& height) const {
    SDL_DisplayMode mode;
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (!videoStarted_ || SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return false;
    width = mode.w;
    height = mode.h;
    return true;
}

void SdlWindow::GetClientSize(int& width, int& height) const {
    width = window_ ? pictureWidth_ : 0;
    height = window_ ? pictureHeight_ : 0;
}

// SDL places a window by its client area; the picture sits inside it where the fit puts it.
void SdlWindow::GetClientOrigin(int& x, int& y) const {
    x = y = 0;
    if (!window_) return;
    SDL_GetWindowPosition(window_, &x, &y);
    PictureFit fit = Fit();
    x += fit.X();
    y += fit.Y();
}

PictureFit SdlWindow::Fit() const {
    int width = 0, height = 0;
    ShownSize(width, height);
    return PictureFit(pictureWidth_, pictureHeight_, width, height);
}

// The server shows no more of the surface than the window's own size, from its top left corner (a surface SDL has
// not brought to the window's size is drawn on only once the wait for it ran out).
void SdlWindow::ShownSize(int& width, int& height) const {
    Size surface = SurfaceSize();
    Size server = shape_.ServerSize();
    width = server.width > 0 ? std::min(surface.width, server.width) : surface.width;
    height = server.height > 0 ? std::min(surface.height, server.height) : surface.height;
}

Size SdlWindow::ScreenSize() const {
    Size screen;
    DesktopSize(screen.width, screen.height);
    return screen;
}

Size SdlWindow::SurfaceSize() const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    return surface ? Size{surface->w, surface->h} : Size{};
}

void SdlWindow::LearnServerSize(int width, int height) {
    if (!shape_.LearnServerSize({width, height})) return;
    redraw_ = true;
    switchFocus_.Answered();
}

bool SdlWindow::LearnServerSize() {
    int width = 0, height = 0;
    Size before = shape_.ServerSize();
    if (ServerWindowSize(window_, width, height)) LearnServerSize(width, height);
    return !(shape_.ServerSize() == before);
}

bool SdlWindow::IsFullScreen() const {
    return coveringDesktop_ || askedFullScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

SdlInputState SdlWindow::InputState() const {
    SdlInputState state;
    state.modifiers = static_cast<uint16_t>(SDL_GetModState());
    state.buttonHeld = SDL_GetMouseState(&state.mouseX, &state.mouseY) != 0;
    state.quitEventType = quitEventType_;
    state.heldKeyPressed = heldKeys_.LastWasHeldPress();
    return state;
}

void SdlWindow::NoteLostServer() {
    bool readSinceLook = std::exchange(connectionRead_, false);
    if (serverLostNoted_ || !ServerConnectionLost(window_, !readSinceLook)) return;
    serverLostNoted_ = true;
    NativeEvent quit;
    quit.message = kMsgQuit;
    quit.code = kQuitDisplayLost;
    records_.push_back(quit);
}

// The call reads the connection once, before it draws; the events taken are those read then.
bool SdlWindow::PollEvent(NativeEvent& event) {
    ReadServer();
    ShowPendingFrame();
    NoteLostServer();
    SDL_Event sdlEvent;
    while (records_.empty() && TakeSdlEvent(sdlEvent)) {
        if (sdlEvent.type == SDL_WINDOWEVENT && (sdlEvent.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                 sdlEvent.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            redraw_ = true;
        if (sdlEvent.type == SDL_WINDOWEVENT && (sdlEvent.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                 sdlEvent.window.event == SDL_WINDOWEVENT_FOCUS_LOST) &&
            !switchFocus_.PassFocusChange(sdlEvent.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
            continue;
        if (sdlEvent.type == SDL_SYSWMEVENT && sdlEvent.syswm.msg) {
            heldKeys_.Learn(*sdlEvent.syswm.msg);
            LearnFromNotice(*sdlEvent.syswm.msg);
            LearnStamp(*sdlEvent.syswm.msg);
        }
        std::vector<NativeEvent> records;
        TranslateSdlEvent(sdlEvent, InputState(), records);
        // The pointer in the game's points: the picture pixel it shows over.
        PictureFit fit = Fit();
        for (NativeEvent& record : records)
            if (record.message >= kMsgMouseMove && record.message <= kMsgExtraDown) fit.ToPicture(record.x, record.y);
        records_.insert(records_.end(), records.begin(), records.end());
    }
    AskStampWhenWanted();
    // A notice read here may have given the window its new shape, or the server may have dropped its picture: the
    // last frame shows there now, not only after the game has drawn its next one for the records taken.
    if (redraw_) ShowPendingFrame();
    if (records_.empty()) return false;
    event = records_.front();
    records_.pop_front();
    return true;
}

void SdlWindow::LearnStamp(const SDL_SysWMmsg& notice) {
    uint32_t serverMs = 0;
    if (!NoticedStamp(notice, window_, serverMs)) return;
    switchFocus_.Stamped(serverMs, SDL_GetTicks());
    TellDueLoss();
}

void SdlWindow::TellDueLoss() {
    if (!switchFocus_.TakeDueLoss()) return;
    NativeEvent lost;
    lost.message = kMsgActivateApp;
    records_.push_back(lost);
}

void SdlWindow::AskStampWhenWanted() {
    uint32_t now = SDL_GetTicks();
    if (switchFocus_.MsUntilStampWanted(now) != 0) return;
    if (AskStamp(window_)) {
        switchFocus_.StampAsked();
    } else if (records_.empty()) {
        // Elsewhere than on an X server the window's own clock stands in for the server's, once the queue is read.
        switchFocus_.Stamped(now, now);
        TellDueLoss();
    }
}

void SdlWindow::ReadServer() {
    if (!videoStarted_) return;
    SDL_PumpEvents();
    connectionRead_ = true;
}

bool SdlWindow::TakeSdlEvent(SDL_Event& event) {
    return videoStarted_ && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool SdlWindow::FrameWaiting() {
    std::lock_guard guard(frame_.lock);
    return frame_.fresh || redraw_;
}

bool SdlWindow::ReadQuiet() {
    connectionRead_ = true;
    return ServerQuiet(window_) && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A frame handed over since PollEvent is drawn after a read, as there; without one the look for a lost server reads:
// a wait started on a connection gone would go on until its timeout.
// SDL's own wait reads the connection before and after it, twice each time, and a wake from another thread is a
// message sent to the X server and read back. On an X server the window waits on the connection itself: it reads once
// before the wait, and after it only when the server sent something, so that SDL knows the window's new shape before
// a frame is drawn.
void SdlWindow::WaitForEvent(uint32_t timeoutMs) {
    if (FrameWaiting()) ReadServer();
    ShowPendingFrame();
    int connection = serverConnection_;
    bool quiet = connection >= 0 && videoStarted_ && ReadQuiet();
    NoteLostServer();
    if (!records_.empty() || !videoStarted_) return;
    int waitMs = static_cast<int>(std::min(timeoutMs, MsUntilOwnWork()));
    if (connection < 0) {
        SDL_WaitEventTimeout(nullptr, waitMs);
    } else if (quiet && idleWait_.Wait(connection, waitMs) == IdleWait::End::Readable) {
        ReadServer();
    }
}

uint32_t SdlWindow::MsUntilOwnWork() const {
    uint32_t now = SDL_GetTicks();
    return std::min(switchFocus_.MsUntilStampWanted(now), shape_.MsUntilDue(now));
}

void SdlWindow::Wake() {
    if (serverConnection_ >= 0) {
        idleWait_.Wake();
        return;
    }
    if (wakeEventType_ == 0) return;
    SDL_Event wake{};
    wake.type = wakeEventType_;
    SDL_PushEvent(&wake);
}

void SdlWindow::PostQuit() {
    if (!videoStarted_) return;
    SDL_Event quit{};
    quit.type = quitEventType_;
    SDL_PushEvent(&quit);
    // SDL's push ends only SDL's own wait.
    if (serverConnection_ >= 0) idleWait_.Wake();
}

bool SdlWindow::QuitWaiting(uint32_t& code) {
    for (const NativeEvent& record : records_) {
        if (record.message != kMsgQuit) continue;
        code = record.code;
        return true;
    }
    code = 0;
    // Only PostQuit queues it: seeing it needs no read of the connection.
    return videoStarted_ && SDL_HasEvent(quitEventType_);
}

void SdlWindow::SetTitle(const std::string& utf8) {
    if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

// The box shows each line of its text whole, on one line, however wide: the text is broken into lines of a width that
// fits the screen, at the box font's widest letters.
void SdlWindow::ShowMessageBox(const std::string& caption, const std::string& text) {
    constexpr int kMostColumns = 80, kPixelsPerColumn = 9, kBoxMargins = 80;
    int screenWidth = 0, screenHeight = 0;
    int columns = DesktopSize(screenWidth, screenHeight)
                      ? std::clamp((screenWidth - kBoxMargins) / kPixelsPerColumn, 20, kMostColumns)
                      : kMostColumns;
    std::string lines = BreakIntoLines(text, static_cast<size_t>(columns));
    BoxFocus focus(caption);
    // A box over a window not shown yet would be one a window manager may keep hidden with it.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), lines.c_str(), shown_ ? window_ : nullptr);
}

bool SdlWindow::HasFocus() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlWindow::Raise() {
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)
        CallWaitingOnServer([this] { SDL_RestoreWindow(window_); });
    SDL_RaiseWindow(window_);
}

void SdlWindow::LearnFromNotice(const SDL_SysWMmsg& notice) {
    int width = 0, height = 0;
    if (NoticedWindowSize(notice, window_, width, height)) {
        LearnServerSize(width, height);
    } else if ((shape_.RequestOpen() || shape_.AwaitsAnswer(SDL_GetTicks())) && NoticedStateChange(notice, window_)) {
        // The window manager's answer to a switch, which may leave the window's size as it was (full screen on a
        // desktop of the window's own size). Where it does not, the new size comes a moment later.
        LearnServerSize();
        LearnState();
        redraw_ = true;
    }
}

void SdlWindow::LearnState() {
    bool taken = InFullScreenState(window_) == askedFullScreen_;
    shape_.StateChanged(taken);
    if (taken) switchFocus_.Answered();
}

void SdlWindow::AskAgain() {
    if (coveringDesktop_) {
        CoverAgain();
        return;
    }
    if (askedFullScreen_ && !WindowManagerRunning(window_)) {
        // The manager ended before it granted full screen: nobody will, and the window covers the desktop itself.
        askedFullScreen_ = false;
        shape_.StateChanged(true);
        CoverDesktop();
        return;
    }
    LearnState();  // its notice may not have been read yet
    if (shape_.RequestOpen()) AskFullScreen(window_, askedFullScreen_, windowedWidth_, windowedHeight_);
}

// A window manager still starting as the window showed (it takes the windows in, but has not said so yet) holds the
// window's place and size as its own requests.
void SdlWindow::CoverAgain() {
    LearnServerSize();
    if (shape_.ServerSize() == ScreenSize()) {
        shape_.StateChanged(true);
    } else if (!WindowManagerRunning(window_)) {
        CoverDesktop();
    } else {
        coveringDesktop_ = false;
        CallWaitingOnServer([this] { SDL_SetWindowBordered(window_, SDL_TRUE); });
        askedFullScreen_ = AskFullScreen(window_, true, windowedWidth_, windowedHeight_);
        neverWindowed_ = true;
    }
}

bool SdlWindow::SetFullScreen(bool on) {
    if (!window_) return false;
    if (!shown_) return ShowFirst(on);
    redraw_ = true;
    {
        std::lock_guard guard(frame_.lock);
        frame_.holdingBlack = true;
    }
    switchFocus_.Switched();
    askedManager_ = false;
    bool switched = true;
    if (on && !WindowManagerRunning(window_)) {
        CoverDesktop();
    } else if (!on && coveringDesktop_) {
        LeaveDesktop();
    } else {
        // A window manager may give its frame the new shape before the window its own, which would show the old
        // picture cut to the new frame: the window shows black until it is drawn whole again.
        if (serverShowsBlack_) ShowBlackUntilDrawn(window_);
        askedManager_ = AskFullScreen(window_, on, windowedWidth_, windowedHeight_);
        if (askedManager_)
            askedFullScreen_ = on;
        else
            switched = SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
        if (!on && std::exchange(neverWindowed_, false)) PlaceWindowed();
        // A window manager answers in its own time: a frame drawn for the old shape could reach the screen after
        // the new one (and stay there until the next frame). The screen shows black meanwhile.
        shape_.Switched(on ? ScreenSize() : Size{windowedWidth_, windowedHeight_}, SDL_GetTicks());
        if (!askedManager_) shape_.StateChanged(true);  // SDL waited for its own request's answer
    }
    // Without a window manager to answer, the window switched by itself.
    if (!askedManager_) switchFocus_.Answered();
    // What the window manager made of it so far; a later change comes as a notice. The last frame shows at once
    // where the new shape places it, until the next frame comes.
    if (LearnServerSize()) ShowPendingFrame();
    return switched;
}

// Asked before the window is shown, full screen is the window manager's to grant as it takes the window in: its answer
// is in once the window shows (SDL waits for the window to be mapped, which the manager does after).
bool SdlWindow::ShowFirst(bool fullScreen) {
    bool switched = true;
    if (fullScreen && !WindowManagerRunning(window_)) {
        CoverDesktop();
    } else if (fullScreen) {
        // Elsewhere SDL notes the request while the window is hidden and makes it once it shows.
        askedFullScreen_ = AskFullScreenBeforeShown(window_);
        if (!askedFullScreen_) switched = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        neverWindowed_ = true;
    }
    Show();
    // A manager that could not answer as the window showed (stopped, say) may have let the request go, or ended since,
    // or started: the request is asked again until the window has the state or covers the desktop, as after a switch.
    if (askedFullScreen_ || coveringDesktop_) {
        shape_.Switched(ScreenSize(), SDL_GetTicks());
        AskAgain();
    }
    ShowPendingFrame();
    return switched;
}

// A window manager that took the window in full screen has no windowed place of its own for it (icewm gives it the
// screen's top left corner, or the whole screen): the window asks for its size and the middle of the screen, where a
// window shown first in a window stands. The manager takes the request after the one to leave full screen.
void SdlWindow::PlaceWindowed() {
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlWindow::Show() {
    if (shown_) return;
    shown_ = true;
    CallWaitingOnServer([this] {
        MapWatch askedAgain(window_);
        SDL_ShowWindow(window_);
    });
    redraw_ = true;
    LearnServerSize();
}

// Without a window manager the X server moves and sizes the window as asked, in one request each way.
void SdlWindow::CoverDesktop() {
    SDL_Rect desktop;
    if (!DesktopBounds(desktop)) return;
    coveringDesktop_ = true;
    CallWaitingOnServer([this] { SDL_SetWindowBordered(window_, SDL_FALSE); });
    PlaceWindow(window_, desktop);
}

void SdlWindow::LeaveDesktop() {
    coveringDesktop_ = false;
    CallWaitingOnServer([this] { SDL_SetWindowBordered(window_, SDL_TRUE); });
    SDL_Rect desktop;
    if (DesktopBounds(desktop))
        PlaceWindow(window_, {desktop.x + (desktop.w - windowedWidth_) / 2, desktop.y + (desktop.h - windowedHeight_) / 2,
                              windowedWidth_, windowedHeight_});
    else
        PlaceWindowed();
}

bool SdlWindow::DesktopBounds(SDL_Rect& desktop) const {
    int display = SDL_GetWindowDisplayIndex(window_);
    return SDL_GetDisplayBounds(display < 0 ? 0 : display, &desktop) == 0;
}

void SdlWindow::SetClientSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    pictureWidth_ = width;
    pictureHeight_ = height;
    // Full screen keeps the whole screen and shows the picture in it.
    if (IsFullScreen()) return;
    // Back from full screen the window manager gives the window its size again; asking SDL for it once more
    // moves the window too, by its frame's size or to the screen's edge under some window managers.
    if (width == windowedWidth_ && height == windowedHeight_) return;
    windowedWidth_ = width;
    windowedHeight_ = height;
    SDL_SetWindowSize(window_, width, height);
    LearnServerSize();
}

bool SdlWindow::SetClipboardText(const std::string& utf8) {
    return videoStarted_ && SDL_SetClipboardText(utf8.c_str()) == 0;
}

std::string SdlWindow::GetClipboardText() {
    if (!videoStarted_ || !SDL_HasClipboardText()) return "";
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

void SdlWindow::ShowSystemCursor(bool on) {
    if (videoStarted_) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::SetCursorImage(const uint32_t* argb, int width, int height, int hotX, int hotY) {
    if (!videoStarted_ || !argb || width <= 0 || height <= 0) return;
    cursorPicture_.assign(argb, argb + static_cast<size_t>(width) * height);
    cursorWidth_ = width;
    cursorHeight_ = height;
    cursorHotX_ = hotX;
    cursorHotY_ = hotY;
    ScaleCursor(window_ ? Fit().Scale() : 1.0);
}

// The cursor is part of the game's picture: it grows and shrinks with it.
void SdlWindow::ScaleCursor(double scale) {
    cursorScale_ = scale;
    if (cursorPicture_.empty()) return;
    SDL_Cursor* cursor =
        CreateScaledCursor(cursorPicture_.data(), cursorWidth_, cursorHeight_, cursorHotX_, cursorHotY_, scale);
    if (!cursor) return;
    SDL_SetCursor(cursor);
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = cursor;
}

void SdlWindow::WarpMouse(int x, int y) {
    if (!window_) return;
    Fit().ToWindow(x, y);
    SDL_WarpMouseInWindow(window_, x, y);
}

void SdlWindow::GetMousePosition(int& x, int& y) {
    x = y = 0;
    if (!window_) return;
    SDL_GetMouseState(&x, &y);
    Fit().ToPicture(x, y);
}

void SdlWindow::CaptureMouse(bool on) {
    if (videoStarted_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::PresentFrame(const uint32_t* pixels, int width, int height, int pitchBytes, const Box* changed) {
    if (!pixels || width <= 0 || height <= 0 || pitchBytes < width * 4) return;
    std::lock_guard guard(frame_.lock);
    if (frame_.holdingBlack && Unlit(pixels, width, height, pitchBytes)) return;
    frame_.holdingBlack = false;
    bool resized = width != frame_.width || height != frame_.height;
    if (resized) {
        frame_.pixels.assign(static_cast<size_t>(width) * height, 0);
        frame_.changed = {0, 0, width, height};
        frame_.changedRows.assign(height, RowSpan{0, width});
    }
    Box compared = ComparedPart(resized ? nullptr : changed, width, height);
    bool lit = false;  // a row differs from the frame before (black in a fresh buffer)
    for (int row = compared.y; row < compared.y + compared.height; ++row)
        lit |= CopyRow(RowOf(pixels, row, pitchBytes), &frame_.pixels[static_cast<size_t>(row) * width], compared.x,
                       compared.width, row, frame_.changed, frame_.changedRows[row]);
    frame_.black = (resized || frame_.black) && !lit;
    frame_.width = width;
    frame_.height = height;
    frame_.fresh = true;
}

// SDL learns the window's new size as it reads the server's notice of it, which comes ahead of any answer that told
// the size here: where its surface lags behind, reading its events brings it up to date.
bool SdlWindow::ShapeSettled() {
    uint32_t now = SDL_GetTicks();
    // Metacity, busy, lets a request go now and then: one not taken is asked again until it is, however slow the
    // manager (a request taken already changes nothing when asked again); once the wait for its answer ran out, the
    // frames show in the shape the window has.
    if (shape_.TakeDueAsk(now)) AskAgain();
    if (shape_.AwaitsAnswer(now)) return false;
    if (shape_.SurfaceBehind(SurfaceSize())) ReadServer();
    return shape_.MayDraw(SurfaceSize(), now);
}

void SdlWindow::ShowPendingFrame() {
    if (!window_ || !ShapeSettled()) return;
    // The frame is scaled from where it was handed over, under its lock: each frame shows whole.
    std::unique_lock guard(frame_.lock);
    if (!frame_.fresh && !redraw_) return;
    Box changed = frame_.fresh ? TakeFrame() : Box{};
    // Drawing black would clear the window's whole picture and send it to the server, at each change of its shape;
    // so would a black frame (the display's first, as it is made) before the game's first.
    if (serverShowsBlack_ && (!pictureTaken_ || (!frameShown_ && frame_.black))) return;
    if (!shown_ && !pictureTaken_) return;  // black: the window waits to be told full screen or not
    Show();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    PictureFit fit = Fit();
    Box place = fit.Place();
    bool whole = std::exchange(redraw_, false) || place.x != shownFit_.x || place.y != shownFit_.y ||
                 place.width != shownFit_.width || place.height != shownFit_.height;
    if (whole) {
        DrawFrame(fit, *surface);
        guard.unlock();
        SDL_UpdateWindowSurface(window_);
    } else if (changed.width > 0) {
        Box shown = DrawPart(fit, *surface, changed);
        guard.unlock();
        // Only the part is sent: a whole window is 8 MB a frame at 1920 x 1080.
        SDL_Rect sent{shown.x, shown.y, shown.width, shown.height};
        SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
    } else {
        return;  // the same picture
    }
    shownFit_ = place;
    if (pictureTaken_ && !frameShown_) {
        frameShown_ = true;
        // The one line the game writes to its standard output: start-up can be timed from outside.
        std::fputs("first frame shown\n", stdout);
        std::fflush(stdout);
    }
}

Box SdlWindow::TakeFrame() {
    frame_.fresh = false;
    pictureTaken_ = true;
    pictureWidth_ = frame_.width;
    pictureHeight_ = frame_.height;
    takenRows_.swap(frame_.changedRows);
    frame_.changedRows.assign(frame_.height, RowSpan{});
    return std::exchange(frame_.changed, Box{});
}

// The picture as large as the window allows, centred, with dark bars where the window's shape differs;
// black until the first frame arrives.
void SdlWindow::DrawFrame(const PictureFit& fit, SDL_Surface& surface) {
    uint32_t black = SDL_MapRGB(surface.format, 0, 0, 0);
    if (!pictureTaken_) {
        SDL_FillRect(&surface, nullptr, black);
        return;
    }
    int width = 0, height = 0;
    ShownSize(width, height);
    SDL_Rect picture{fit.X(), fit.Y(), fit.Width(), fit.Height()};
    SDL_Rect bars[] = {{0, 0, width, picture.y},
                       {0, picture.y + picture.h, width, height - picture.y - picture.h},
                       {0, picture.y, picture.x, picture.h},
                       {picture.x + picture.w, picture.y, width - picture.x - picture.w, picture.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(&surface, &bar, black);
    Scale(fit, surface, fit.Place());
    if (fit.Scale() != cursorScale_) ScaleCursor(fit.Scale());
}

// A menu at rest changes a few small parts of its frame: only they are scaled again.
Box SdlWindow::DrawPart(const PictureFit& fit, SDL_Surface& surface, const Box& changed) {
    Box shown = fit.ShownPart(changed);
    Scale(fit, surface, shown, takenRows_.data());
    return shown;
}

void SdlWindow::Scale(const PictureFit& fit, SDL_Surface& surface, const Box& part, const RowSpan* changedRows) {
    FramePixels frame{frame_.pixels.data(), frame_.width, frame_.height, frame_.width * 4};
    if (ScaleFramePart(frame, fit.Place(), TargetOf(surface), part, changedRows) ||
        std::exchange(scaleRefusedNoted_, true))
        return;
    std::fprintf(stderr, "alembria: the window's pixels (%s) cannot be drawn; the picture does not show\n",
                 SDL_GetPixelFormatName(surface.format->format));
}

// True when the video driver is one that shows nothing.
bool IsInvisibleDriver(const char* driver) {
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

bool IsDisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
    if (IsInvisibleDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
    DisplayProbeState& probe = GetDisplayProbeState();
    if (probe.videoHeld) return true;
    {
        // The probe is SDL's first start, early in the program.
        NoSessionBusLaunch noLaunch;
        if (!StartVideo()) return false;
    }
    bool visible = !IsInvisibleDriver(SDL_GetCurrentVideoDriver());
    if (visible) {
        probe.videoHeld = true;  // the window opens on this connection instead of making a second one
    } else {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return visible;
}

std::unique_ptr<Window> CreateSdlWindow() {
    return std::make_unique<SdlWindow>();
}

}  // namespace platform
