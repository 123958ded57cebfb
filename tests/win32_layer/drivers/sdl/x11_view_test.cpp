// The SDL driver's drawing through Xlib (x11_view.h) on a private Xvfb, read back from the server:
//   - a shared-memory image is written again only after the server has reported it read: with the
//     server held by another client (XGrabServer) so that it reads nothing, two copies use both
//     images and the third waits for the first image's completion instead of writing over it;
//     once the server is let go, every block shows what was copied into it;
//   - a block larger than the system lets shared memory be goes whole in the request itself, and
//     shared memory still serves the blocks that fit, before and after it.
// The run has an IPC namespace of its own (directly as root, else inside a user namespace of its
// own), its server in it, with shared memory segments limited to SHARED_LIMIT bytes: more than the
// small blocks need, less than the view's 256 x 200 block.
// The server's messages go to x11_view_test-xvfb.log in the working folder.
// GoogleTest before Xlib, whose macros (None, Bool) would break its names.
#include <gtest/gtest.h>

#include "harness/x_display.h"
#include "win32_layer/drivers/sdl/x11_view.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 480;
constexpr long SHARED_LIMIT = 100000; // bytes a segment may have
constexpr auto DEADLINE = std::chrono::seconds(60);

XServer server;
Display* view_connection = nullptr;  // x11_view's, as SDL's would be
Display* other_connection = nullptr; // the test's own: grabs the server, reads the window back
Window window = 0;

// A block of width x height pixels (blue, green, red) whose every pixel tells the block and the
// pixel apart: red the block's mark, green and blue the pixel's place.
struct Block {
    int width;
    int height;
    std::vector<std::uint8_t> bgr;
};

Block block_of(int width, int height, std::uint8_t mark) {
    Block block{width, height,
                std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = block.bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            pixel[0] = static_cast<std::uint8_t>(x * 7 + y);
            pixel[1] = static_cast<std::uint8_t>(y * 3 + x);
            pixel[2] = mark;
        }
    }
    return block;
}

void copy(const Block& block, int x, int y) {
    x11_view_copy(x, y, block.width, block.height, block.bgr.data(), block.width * 3);
}

// The first pixel of the window's rectangle at (x, y) that differs from the block, or "".
std::string differs_from(const Block& block, int x, int y) {
    XSync(other_connection, False);
    XImage* image = XGetImage(other_connection, window, x, y, static_cast<unsigned>(block.width),
                              static_cast<unsigned>(block.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return "XGetImage failed";
    }
    std::string found;
    for (int row = 0; row < block.height && found.empty(); ++row) {
        for (int column = 0; column < block.width && found.empty(); ++column) {
            const std::uint8_t* pixel =
                block.bgr.data() + (static_cast<std::size_t>(row) * block.width + column) * 3;
            const unsigned long want = static_cast<unsigned long>(pixel[2]) << 16 |
                                       static_cast<unsigned long>(pixel[1]) << 8 | pixel[0];
            const unsigned long got = XGetPixel(image, column, row) & 0xFFFFFF;
            if (got != want) {
                char text[128];
                std::snprintf(text, sizeof text,
                              "pixel (%d, %d) of the block is #%06lX, not #%06lX", column, row, got,
                              want);
                found = text;
            }
        }
    }
    XDestroyImage(image);
    return found;
}

// The thread's kernel state and system call now ("S 7" for asleep in poll on x86-64), from /proc.
bool asleep_in_poll(long thread) {
    std::ifstream syscall_file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    syscall_file >> number;
    return number == SYS_poll;
}

// Moves this process into an IPC namespace of its own: as root directly, otherwise inside a user
// namespace of its own, where it is root of that namespace alone.
bool own_ipc_namespace() {
    if (unshare(CLONE_NEWIPC) == 0) {
        return true;
    }
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWIPC) != 0) {
        return false;
    }
    std::ofstream("/proc/self/setgroups") << "deny\n";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1\n";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1\n";
    return true;
}

class X11Server : public testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(own_ipc_namespace())
            << "no IPC namespace of its own, neither as root nor in a user namespace: "
            << std::strerror(errno);
        std::ofstream limit("/proc/sys/kernel/shmmax");
        limit << SHARED_LIMIT << "\n";
        limit.close();
        ASSERT_TRUE(limit.good()) << "cannot limit shared memory in the test's IPC namespace";
        std::string error;
        ASSERT_TRUE(start_xvfb("x11_view_test-xvfb.log", Clock::now() + DEADLINE, &server, &error))
            << error;
        view_connection = XOpenDisplay(server.display.c_str());
        other_connection = XOpenDisplay(server.display.c_str());
        ASSERT_NE(view_connection, nullptr);
        ASSERT_NE(other_connection, nullptr);
        window = XCreateSimpleWindow(view_connection, DefaultRootWindow(view_connection), 0, 0,
                                     WINDOW_WIDTH, WINDOW_HEIGHT, 0, 0, 0);
        XSelectInput(view_connection, window, StructureNotifyMask);
        XMapWindow(view_connection, window);
        XEvent mapped;
        do {
            XNextEvent(view_connection, &mapped);
        } while (mapped.type != MapNotify);
        ASSERT_TRUE(x11_view_start(view_connection, window))
            << "x11_view refused Xvfb's 24-bit TrueColor window";
    }

    void TearDown() override {
        x11_view_stop();
        if (other_connection != nullptr) {
            XCloseDisplay(other_connection);
        }
        if (view_connection != nullptr) {
            XCloseDisplay(view_connection);
        }
        if (server.pid > 0) {
            stop_child(server.pid, std::chrono::milliseconds(3000));
        }
    }
};

TEST(X11View, AnImageIsWrittenAgainOnlyAfterTheServerHasReadIt) {
    const Block first = block_of(64, 64, 0x11);
    const Block second = block_of(64, 64, 0x22);
    const Block third = block_of(64, 64, 0x33);
    XGrabServer(other_connection);
    XSync(other_connection, False);
    std::atomic<long> copier{0};
    std::atomic<bool> done{false};
    std::thread copies([&] {
        copier = syscall(SYS_gettid);
        copy(first, 0, 0);
        copy(second, 100, 0);
        copy(third, 200, 0); // the first image again: must wait for the server
        done = true;
    });
    // Until the third copy has either returned (written over an image the server has not read)
    // or is waiting on the connection.
    const Clock::time_point deadline = Clock::now() + DEADLINE;
    while (!done && !(copier != 0 && asleep_in_poll(copier)) && Clock::now() < deadline) {
        std::this_thread::yield();
    }
    const bool returned_while_held = done;
    XUngrabServer(other_connection);
    XSync(other_connection, False);
    copies.join();
    EXPECT_FALSE(returned_while_held)
        << "the third copy went on while the server had read neither image";
    EXPECT_EQ(differs_from(first, 0, 0), "");
    EXPECT_EQ(differs_from(second, 100, 0), "");
    EXPECT_EQ(differs_from(third, 200, 0), "");
}

TEST(X11View, ABlockLargerThanSharedMemoryAllowsArrivesWhole) {
    // 256 x 200 x 4 bytes is more than a segment may hold here.
    const Block small_before = block_of(40, 30, 0x44);
    const Block view = block_of(256, 200, 0x55);
    const Block small_after = block_of(40, 30, 0x66);
    copy(small_before, 10, 300);
    copy(view, 300, 200);
    copy(small_after, 100, 300);
    EXPECT_EQ(differs_from(small_before, 10, 300), "");
    EXPECT_EQ(differs_from(view, 300, 200), "");
    EXPECT_EQ(differs_from(small_after, 100, 300), "");
    // A second large block, the next frame: the memory kept from the first one serves it.
    const Block next_view = block_of(256, 200, 0x77);
    copy(next_view, 300, 200);
    EXPECT_EQ(differs_from(next_view, 300, 200), "");
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new X11Server);
    return RUN_ALL_TESTS();
}
