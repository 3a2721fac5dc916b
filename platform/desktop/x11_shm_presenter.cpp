// The MIT-SHM present: one XImage in a shared-memory segment the size of the window, attached to
// the server once; XShmPutImage of each rectangle, only the last asking for a completion event,
// which the next write waits for (the server handles a connection's requests in order, so the
// last one done means all are). Xlib's error handler is process-wide: ours takes the errors of
// our own connections and hands every other one on to the handler before it (SDL's). Built
// without X11 (no libx11-dev or libxext-dev), it never applies.
#include "platform/desktop/x11_shm_presenter.h"

#if defined(GLOW_HAVE_XSHM)

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

/// The longest wait for the server to finish reading a present before it counts as gone.
constexpr int kMostWaitMilliseconds = 1000;
/// How often the latency watch looks again whether it was stopped or disarmed.
constexpr int kWatchPollMilliseconds = 20;

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// The first X error on one of our connections, by display; errors of other connections go to
/// the handler that was there before ours.
struct ErrorRecord {
    Display* display;
    bool failed = false;
    unsigned char code = 0;
    unsigned char request = 0;
};
std::vector<ErrorRecord*> gWatched;
XErrorHandler gPreviousHandler = nullptr;

int onXError(Display* display, XErrorEvent* event) {
    for (ErrorRecord* r : gWatched) {
        if (r->display != display) continue;
        if (!r->failed) {
            r->failed = true;
            r->code = event->error_code;
            r->request = event->request_code;
        }
        return 0;
    }
    return gPreviousHandler ? gPreviousHandler(display, event) : 0;
}

void watchErrors(ErrorRecord* record) {
    if (gWatched.empty()) gPreviousHandler = XSetErrorHandler(onXError);
    gWatched.push_back(record);
}

void unwatchErrors(ErrorRecord* record) {
    gWatched.erase(std::remove(gWatched.begin(), gWatched.end(), record), gWatched.end());
    if (!gWatched.empty()) return;
    // Put the former handler back unless another took over from ours meanwhile.
    const XErrorHandler current = XSetErrorHandler(gPreviousHandler);
    if (current != onXError) XSetErrorHandler(current);
    gPreviousHandler = nullptr;
}

std::string errorText(Display* display, const ErrorRecord& e) {
    char text[128] = "";
    XGetErrorText(display, e.code, text, sizeof text);
    return std::string(text) + " (request " + std::to_string(e.request) + ")";
}

/// Notes, on a thread of its own, when the connection has something to read after a present:
/// the server's report that it is done. It only polls the descriptor and never calls Xlib, so
/// the frame loop's thread keeps the connection to itself.
class LatencyWatch {
public:
    explicit LatencyWatch(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~LatencyWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void arm(double sentAt) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            armed_ = true;
            sentAt_ = sentAt;
            seenAt_ = -1;
        }
        wake_.notify_one();
    }
    /// Seconds from the send to the first data after it; negative when none was seen.
    double disarm() {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        return seenAt_ < 0 ? -1 : seenAt_ - sentAt_;
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            wake_.wait(lock, [this] { return stop_ || (armed_ && seenAt_ < 0); });
            if (stop_) break;
            lock.unlock();
            pollfd p{fd_, POLLIN, 0};
            const int ready = poll(&p, 1, kWatchPollMilliseconds);
            const double at = secondsNow();
            lock.lock();
            if (ready > 0 && armed_ && seenAt_ < 0) seenAt_ = at;
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool armed_ = false;
    double sentAt_ = 0;
    double seenAt_ = -1;
    std::thread thread_;
};

}  // namespace

struct X11ShmPresenter::State {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completionType = 0;
    ErrorRecord errors{nullptr};
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool attached = false;
    /// A present was sent whose completion has not been read; its last request's serial.
    bool putPending = false;
    unsigned long putSerial = 0;
    double putSentAt = 0;
    /// When the flush after the last present already read something back (negative: it did not).
    double seenDuringSend = -1;
    double latency = -1;
    std::unique_ptr<LatencyWatch> watch;

    ~State() {
        if (display) {
            if (gc) XFreeGC(display, gc);
            XCloseDisplay(display);
            unwatchErrors(&errors);
        }
    }
    bool failed(std::string* why, const char* what) {
        if (!errors.failed) return false;
        *why = std::string(what) + ": " + errorText(display, errors);
        return true;
    }
};

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::open(SDL_Window* window, const Def& def, std::string* why) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        const char* driver = SDL_GetCurrentVideoDriver();
        *why = std::string("the window is not an X11 window (video driver ") + (driver ? driver : "none") + ")";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    const char* name = def.displayName ? def.displayName : DisplayString(info.info.x11.display);
    // Shared memory stays on this machine: a server reached by its host name is not asked to
    // attach it.
    const std::string display = name ? name : "";
    if (display.compare(0, 1, ":") != 0 && display.compare(0, 5, "unix:") != 0) {
        *why = "the display " + display + " is not on this machine";
        return nullptr;
    }
    state->display = XOpenDisplay(name);
    if (!state->display) {
        *why = std::string("cannot open an X connection of our own to ") + (name ? name : "the display");
        return nullptr;
    }
    state->errors.display = state->display;
    watchErrors(&state->errors);
    state->window = info.info.x11.window;
    if (!XShmQueryExtension(state->display)) {
        *why = "the X server has no MIT-SHM";
        return nullptr;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(state->display, state->window, &attributes) ||
        state->failed(why, "cannot look at the window")) {
        if (why->empty()) *why = "cannot look at the window";
        return nullptr;
    }
    state->visual = attributes.visual;
    state->depth = attributes.depth;
    state->gc = XCreateGC(state->display, state->window, 0, nullptr);
    state->completionType = XShmGetEventBase(state->display) + ShmCompletion;
    XSync(state->display, False);
    if (state->failed(why, "cannot draw into the window")) return nullptr;

    std::unique_ptr<X11ShmPresenter> presenter(new X11ShmPresenter(std::move(state)));
    State& s = *presenter->state_;
    presenter->format_ = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(s.visual->red_mask),
                                                    static_cast<Uint32>(s.visual->green_mask),
                                                    static_cast<Uint32>(s.visual->blue_mask), 0);
    // Pixels of a direct-colour visual (Xvfb's default) are written the same way, as SDL does.
    if ((s.visual->c_class != TrueColor && s.visual->c_class != DirectColor) ||
        presenter->format_ == SDL_PIXELFORMAT_UNKNOWN) {
        *why = "the window's visual has no pixel format of 32 bits a pixel";
        return nullptr;
    }
    // Made at the window's size now, which also shows that the server can attach our memory at
    // all (a remote one cannot).
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (!presenter->makeImage({std::max(width, 1), std::max(height, 1)}, why)) return nullptr;
    const bool littleEndian = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    if (s.image->bits_per_pixel != 32 || (s.image->byte_order == LSBFirst) != littleEndian) {
        *why = "the window's image is " + std::to_string(s.image->bits_per_pixel) + " bits a pixel" +
               ((s.image->byte_order == LSBFirst) != littleEndian ? " in the other byte order" : "");
        return nullptr;
    }
    if (def.measureLatency) s.watch = std::make_unique<LatencyWatch>(ConnectionNumber(s.display));
    return presenter;
}

X11ShmPresenter::X11ShmPresenter(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11ShmPresenter::~X11ShmPresenter() {
    // The server may still be reading the image: wait before the memory goes.
    std::string why;
    waitForServer(&why);
    state_->watch.reset();
    dropImage();
}

bool X11ShmPresenter::makeImage(WindowSize size, std::string* why) {
    State& s = *state_;
    s.image = XShmCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, nullptr, &s.shm,
                              static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    if (!s.image) {
        *why = "cannot make a shared-memory image";
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(s.image->bytes_per_line) * static_cast<std::size_t>(size.height);
    // Readable and writable by our user alone (the server runs as us or as root).
    s.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (s.shm.shmid < 0) {
        *why = "cannot make a shared-memory segment of " + std::to_string(bytes) + " bytes";
        dropImage();
        return false;
    }
    void* at = shmat(s.shm.shmid, nullptr, 0);
    // Marked for removal at once: it goes when the last of us and the server lets go of it, even
    // if the game is killed.
    shmctl(s.shm.shmid, IPC_RMID, nullptr);
    if (at == reinterpret_cast<void*>(-1)) {
        *why = "cannot map the shared-memory segment";
        s.shm.shmaddr = nullptr;
        dropImage();
        return false;
    }
    s.shm.shmaddr = s.image->data = static_cast<char*>(at);
    s.shm.readOnly = False;
    if (!XShmAttach(s.display, &s.shm)) {
        *why = "the X server cannot attach the shared memory";
        dropImage();
        return false;
    }
    s.attached = true;
    XSync(s.display, False);
    if (s.failed(why, "the X server cannot attach the shared memory (a remote display?)")) {
        s.attached = false;
        dropImage();
        return false;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(s.image->data, size.width, size.height, 32, s.image->bytes_per_line,
                                                  format_);
    if (!surface_) {
        *why = std::string("cannot wrap the image in a surface: ") + SDL_GetError();
        dropImage();
        return false;
    }
    return true;
}

void X11ShmPresenter::dropImage() {
    State& s = *state_;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (s.attached) {
        XShmDetach(s.display, &s.shm);
        XSync(s.display, False);
        s.attached = false;
    }
    if (s.shm.shmaddr) shmdt(s.shm.shmaddr);
    s.shm.shmaddr = nullptr;
    if (s.image) {
        // The pixels are the segment's, not Xlib's to free.
        s.image->data = nullptr;
        XDestroyImage(s.image);
        s.image = nullptr;
    }
}

SDL_Surface* X11ShmPresenter::surfaceToDraw(WindowSize size, std::string* why) {
    if (!waitForServer(why)) return nullptr;
    if (surface_ && surface_->w == size.width && surface_->h == size.height) return surface_;
    dropImage();
    if (size.width <= 0 || size.height <= 0) {
        *why = "the window has no pixels";
        return nullptr;
    }
    return makeImage(size, why) ? surface_ : nullptr;
}

bool X11ShmPresenter::present(const SDL_Rect* rects, int count, std::string* why) {
    State& s = *state_;
    lastWait_ = 0;
    if (!surface_) {
        *why = "nothing was drawn to present";
        return false;
    }
    // Anything the image may hold is read only once the last present is done with it: wait first
    // (normally it is, and this returns at once).
    if (!waitForServer(why)) return false;
    std::vector<SDL_Rect> clipped;
    const SDL_Rect whole{0, 0, surface_->w, surface_->h};
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_IntersectRect(&rects[i], &whole, &r)) clipped.push_back(r);
    }
    if (clipped.empty()) return true;
    const double sendStart = secondsNow();
    for (std::size_t i = 0; i < clipped.size(); ++i) {
        const SDL_Rect& r = clipped[i];
        const bool last = i + 1 == clipped.size();
        if (last) s.putSerial = NextRequest(s.display);
        XShmPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), last ? True : False);
    }
    XFlush(s.display);
    s.putPending = true;
    s.putSentAt = sendStart;
    // Xlib reads what came in while it flushed: a server that ran at once (on this core, say) may
    // have reported already, and the watch would then never see it arrive.
    s.seenDuringSend = QLength(s.display) > 0 ? secondsNow() : -1;
    if (s.watch && s.seenDuringSend < 0) s.watch->arm(sendStart);
    return !s.failed(why, "the X server refused the present");
}

bool X11ShmPresenter::waitForServer(std::string* why) {
    State& s = *state_;
    const double start = secondsNow();
    lastWait_ = 0;
    const double deadline = start + kMostWaitMilliseconds / 1000.0;
    while (s.putPending) {
        while (s.putPending && XPending(s.display) > 0) {
            XEvent event;
            XNextEvent(s.display, &event);
            // Serials only grow (Xlib widens the server's 16 bits): a report of an earlier present
            // cannot end the wait for the last one.
            if (event.type == s.completionType && event.xany.serial >= s.putSerial) s.putPending = false;
        }
        if (s.failed(why, "the X server failed a present")) return false;
        if (!s.putPending) break;
        const double left = deadline - secondsNow();
        if (left <= 0) {
            *why = "the X server did not finish a present within a second";
            return false;
        }
        pollfd p{ConnectionNumber(s.display), POLLIN, 0};
        poll(&p, 1, std::max(1, static_cast<int>(left * 1000.0)));
    }
    const double end = secondsNow();
    lastWait_ = end - start;
    if (s.putSentAt > 0) {
        const double watched = s.watch ? s.watch->disarm() : -1;
        const double seen = s.seenDuringSend >= 0 ? s.seenDuringSend - s.putSentAt : watched;
        // Without the watch (or when the wait read the report before it saw it) the end of the wait
        // is when it was known: an upper bound.
        s.latency = !s.watch ? -1 : seen >= 0 ? seen : end - s.putSentAt;
        s.putSentAt = 0;
    }
    return true;
}

double X11ShmPresenter::takeLatencySeconds() {
    const double latency = state_->latency;
    state_->latency = -1;
    return latency;
}

}  // namespace platform

#else  // no X11 at build time

namespace platform {

struct X11ShmPresenter::State {};

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::open(SDL_Window*, const Def&, std::string* why) {
    *why = "the game was built without X11";
    return nullptr;
}

X11ShmPresenter::X11ShmPresenter(std::unique_ptr<State> state) : state_(std::move(state)) {}
X11ShmPresenter::~X11ShmPresenter() = default;
bool X11ShmPresenter::makeImage(WindowSize, std::string*) { return false; }
void X11ShmPresenter::dropImage() {}
SDL_Surface* X11ShmPresenter::surfaceToDraw(WindowSize, std::string*) { return nullptr; }
bool X11ShmPresenter::present(const SDL_Rect*, int, std::string*) { return false; }
bool X11ShmPresenter::waitForServer(std::string*) { return true; }
double X11ShmPresenter::takeLatencySeconds() { return -1; }

}  // namespace platform

#endif
