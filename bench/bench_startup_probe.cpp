// Preloaded into the program under measurement (LD_PRELOAD). The first time
// the program hands the X server a window-sized frame, the probe notes the
// monotonic clock, the process's CPU time and its peak resident memory into
// the file named by VELMO_PROBE_OUT, and ends the process: that is the first
// paint. A window-sized frame is one of at least 600 x 400 pixels, or, with
// VELMO_PROBE_FRAME=<width>x<height>, one of exactly that size (a dialog's).
//
// Qt's X11 backing store puts its frames with one of these xcb requests; the
// probe passes each call on unchanged.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

extern "C" {

// Only ever handled through a pointer, so an incomplete declaration is enough and no xcb header is
// needed.
struct xcb_connection_t;
// The return type of the wrapped requests; each wrapper hands the real call's cookie back to its
// caller as it got it.
struct xcb_void_cookie_t
{
    unsigned int sequence;
};

} // extern "C"

namespace {

// Anything smaller is an icon or a cursor, not the window.
constexpr int MinWidth = 600;
constexpr int MinHeight = 400;

// Peak resident memory in KiB from the VmHWM line, or -1 when the status file cannot be opened or
// has no such line; bench_startup divides it by 1024.
long peakResidentKiB()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

// Qt's X11 plugin is opened with its libraries in a scope of their own, which
// RTLD_NEXT does not search; then the library is asked directly.
template <typename F> F real(const char *name, const char *library)
{
    // RTLD_NEXT finds the definition next after this preloaded library, the real xcb function for
    // calls from the main program's scope.
    if (void *symbol = dlsym(RTLD_NEXT, name))
        return reinterpret_cast<F>(symbol);
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so the probe
    // never loads it; dlclose just drops that extra reference.
    if (void *handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) {
        void *symbol = dlsym(handle, name);
        dlclose(handle);
        if (symbol)
            return reinterpret_cast<F>(symbol);
    }
    // Without the real function no call can go on: the process ends with code 4 and no probe file,
    // which bench_startup reports as ending without painting.
    std::fprintf(stderr, "probe: %s not found\n", name);
    _exit(4);
}

bool isWatchedFrame(int width, int height)
{
    // Read once, on the first frame: "384x180" gives 384 and 180; an unset or unparsable variable
    // leaves 0 and 0, and the 600 x 400 rule applies.
    static const auto [frameWidth, frameHeight] = [] {
        int w = 0;
        int h = 0;
        if (const char *frame = std::getenv("VELMO_PROBE_FRAME"))
            std::sscanf(frame, "%dx%d", &w, &h);
        return std::pair{ w, h };
    }();
    // A given size is matched exactly, so a larger main-window frame painted before the dialog is
    // not taken for it.
    if (frameWidth > 0)
        return width == frameWidth && height == frameHeight;
    return width >= MinWidth && height >= MinHeight;
}

void noteFirstPaint(xcb_connection_t *c, int width, int height)
{
    // Smaller or other frames pass through, and the program runs on until a watched one comes.
    if (!isWatchedFrame(width, height))
        return;
    using Flush = int (*)(xcb_connection_t *);
    // The real request only sits in xcb's output buffer; flushing before reading the clock makes
    // the time the one at which the frame reaches the X server.
    real<Flush>("xcb_flush", "libxcb.so.1")(c);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const long long cpuNs = static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec;
    if (const char *path = std::getenv("VELMO_PROBE_OUT")) {
        char text[128];
        // Fields in the order runOnce reads them: monotonic ns, peak KiB, CPU ns; bench_startup
        // read the same clock before starting the process, so the two subtract.
        const int n = std::snprintf(text, sizeof text, "%lld %ld %lld\n", ns, peakResidentKiB(), cpuNs);
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            // A short write ends the process with code 3; the partial line then fails runOnce's
            // three-field check.
            if (write(fd, text, static_cast<size_t>(n)) != n)
                _exit(3);
            close(fd);
        }
    }
    // _exit skips exit handlers and Qt's teardown, so shutdown is not in the sample and only the
    // first watched frame is noted; it ends the process even without VELMO_PROBE_OUT.
    _exit(0);
}

} // namespace

extern "C" {

// Defines an exported function under the xcb name, which the preload puts ahead of libxcb-shm's;
// the real one is looked up once, and the frame is noted only after it is queued. The size checked
// is the part sent, src_width by src_height.
#define VELMO_PROBE_SHM_PUT(name)                                                                                      \
    xcb_void_cookie_t name(xcb_connection_t *c, uint32_t drawable, uint32_t gc, uint16_t total_width,                  \
        uint16_t total_height, uint16_t src_x, uint16_t src_y, uint16_t src_width, uint16_t src_height, int16_t dst_x, \
        int16_t dst_y, uint8_t depth, uint8_t format, uint8_t send_event, uint32_t shmseg, uint32_t offset)            \
    {                                                                                                                  \
        using F = xcb_void_cookie_t (*)(xcb_connection_t *, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t,          \
            uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t, uint32_t, uint32_t);            \
        static const F next = real<F>(#name, "libxcb-shm.so.0");                                                       \
        const xcb_void_cookie_t cookie = next(c, drawable, gc, total_width, total_height, src_x, src_y, src_width,     \
            src_height, dst_x, dst_y, depth, format, send_event, shmseg, offset);                                      \
        noteFirstPaint(c, src_width, src_height);                                                                      \
        return cookie;                                                                                                 \
    }

// The same for images sent in the request itself; width and height are the image's.
#define VELMO_PROBE_PUT(name)                                                                                          \
    xcb_void_cookie_t name(xcb_connection_t *c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,        \
        uint16_t height, int16_t dst_x, int16_t dst_y, uint8_t left_pad, uint8_t depth, uint32_t data_len,             \
        const uint8_t *data)                                                                                           \
    {                                                                                                                  \
        using F = xcb_void_cookie_t (*)(xcb_connection_t *, uint8_t, uint32_t, uint32_t, uint16_t, uint16_t, int16_t,  \
            int16_t, uint8_t, uint8_t, uint32_t, const uint8_t *);                                                     \
        static const F next = real<F>(#name, "libxcb.so.1");                                                           \
        const xcb_void_cookie_t cookie                                                                                 \
            = next(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);             \
        noteFirstPaint(c, width, height);                                                                              \
        return cookie;                                                                                                 \
    }

// The same for copies from one drawable to another, the copied area's size being checked.
#define VELMO_PROBE_COPY(name)                                                                                         \
    xcb_void_cookie_t name(xcb_connection_t *c, uint32_t src, uint32_t dst, uint32_t gc, int16_t src_x, int16_t src_y, \
        int16_t dst_x, int16_t dst_y, uint16_t width, uint16_t height)                                                 \
    {                                                                                                                  \
        using F = xcb_void_cookie_t (*)(                                                                               \
            xcb_connection_t *, uint32_t, uint32_t, uint32_t, int16_t, int16_t, int16_t, int16_t, uint16_t, uint16_t); \
        static const F next = real<F>(#name, "libxcb.so.1");                                                           \
        const xcb_void_cookie_t cookie = next(c, src, dst, gc, src_x, src_y, dst_x, dst_y, width, height);             \
        noteFirstPaint(c, width, height);                                                                              \
        return cookie;                                                                                                 \
    }

// Both the checked and unchecked form of each request are wrapped, as either may carry the frame.
VELMO_PROBE_SHM_PUT(xcb_shm_put_image)
VELMO_PROBE_SHM_PUT(xcb_shm_put_image_checked)
VELMO_PROBE_PUT(xcb_put_image)
VELMO_PROBE_PUT(xcb_put_image_checked)
VELMO_PROBE_COPY(xcb_copy_area)
VELMO_PROBE_COPY(xcb_copy_area_checked)

} // extern "C"
