// GIF encoding: giflib compresses each frame's rectangle into memory, and the file's blocks
// (header, loop, each frame's control block and image, trailer) are written from here, one frame
// at a time, so an animation of any length needs the memory of a few frames. Encoding into memory
// is what lets two ways of storing one frame be weighed by their size before either is written.
#include "tools/image_gif.h"

#include "common/interrupt_cleanup.h"
#include "tools/image_file.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const STANDARD_OUTPUT = "-";

int append_to_memory(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

std::string write_error(const GifAnimation& animation, int code, const char* fallback) {
    if (animation.target == STANDARD_OUTPUT) {
        return std::string("cannot write GIF to standard output: ") +
               (code != 0 ? std::strerror(code) : fallback);
    }
    return replacement_error(animation.target, code, fallback);
}

bool refuse(GifAnimation* animation, int code, const char* fallback, std::string* error) {
    *error = write_error(*animation, code, fallback);
    abandon_gif_animation(animation);
    return false;
}

void put(GifAnimation* animation, const std::uint8_t* bytes, std::size_t count) {
    errno = 0;
    if (std::fwrite(bytes, 1, count, animation->stream) != count && animation->write_errno == 0) {
        animation->write_errno = errno != 0 ? errno : EIO;
    }
}

// A rectangle of the frame, encoded as a GIF of its own: *out holds the header, screen and table
// (the first *image_start bytes), then the rectangle's image descriptor and compressed pixels; the
// trailer is left off. The rectangle's pixels are in animation->rectangle.
bool encode_rectangle(GifAnimation* animation, int left, int top, int width, int height,
                      std::vector<std::uint8_t>* out, std::size_t* image_start, int* gif_error) {
    out->clear();
    GifFileType* gif = EGifOpen(out, append_to_memory, gif_error);
    if (gif == nullptr) {
        return false;
    }
    EGifSetGifVersion(gif, true); // extensions need GIF89a
    bool encoded =
        EGifPutScreenDesc(gif, animation->width, animation->height, 8, 0, animation->map) == GIF_OK;
    *image_start = out->size();
    encoded = encoded && EGifPutImageDesc(gif, left, top, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; encoded && y < height; ++y) {
        encoded = EGifPutLine(gif,
                              animation->rectangle.data() +
                                  static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                              width) == GIF_OK;
    }
    if (!encoded) {
        *gif_error = gif->Error;
    }
    int ignored = 0;
    EGifCloseFile(gif, &ignored); // adds the trailer, which is not kept
    if (encoded && !out->empty()) {
        out->pop_back();
    }
    return encoded;
}

// The control block before each image: its delay, its transparent entry (or none), and that it
// stays in place for the next frame to be drawn over.
void put_control(GifAnimation* animation, int delay_cs, int transparent) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_cs < 0                  ? 0
                        : delay_cs > GIF_MAX_DELAY_CS ? GIF_MAX_DELAY_CS
                                                      : delay_cs;
    control.TransparentColor = transparent;
    GifByteType body[4];
    const std::size_t length = EGifGCBToExtension(&control, body);
    const std::uint8_t leader[] = {0x21, GRAPHICS_EXT_FUNC_CODE, static_cast<std::uint8_t>(length)};
    const std::uint8_t terminator = 0;
    put(animation, leader, sizeof leader);
    put(animation, body, length);
    put(animation, &terminator, 1);
}

// The application extension that makes viewers loop the animation for ever (a count of 0).
void put_loop_extension(GifAnimation* animation) {
    static const std::uint8_t loop[] = {0x21, APPLICATION_EXT_FUNC_CODE,
                                        11,   'N',
                                        'E',  'T',
                                        'S',  'C',
                                        'A',  'P',
                                        'E',  '2',
                                        '.',  '0',
                                        3,    1,
                                        0,    0,
                                        0};
    put(animation, loop, sizeof loop);
}

// The smallest rectangle holding every pixel that differs from the frame before; false when none
// does. Rows are compared whole, and within the changed rows only the columns not yet known to
// lie inside the rectangle are looked at.
bool changed_rectangle(const GifAnimation& animation, const std::uint8_t* indices, int* left,
                       int* top, int* right, int* bottom) {
    const std::size_t width = static_cast<std::size_t>(animation.width);
    *left = animation.width;
    *top = animation.height;
    *right = -1;
    *bottom = -1;
    for (int y = 0; y < animation.height; ++y) {
        const std::uint8_t* now = indices + static_cast<std::size_t>(y) * width;
        const std::uint8_t* before =
            animation.previous.data() + static_cast<std::size_t>(y) * width;
        if (std::memcmp(now, before, width) == 0) {
            continue;
        }
        *top = y < *top ? y : *top;
        *bottom = y;
        int x = 0;
        while (x < *left && now[x] == before[x]) {
            ++x;
        }
        *left = x < *left ? x : *left;
        x = animation.width - 1;
        while (x > *right && now[x] == before[x]) {
            --x;
        }
        *right = x > *right ? x : *right;
    }
    return *right >= 0;
}

// Copies the rectangle of the frame into animation->rectangle; with transparent >= 0, each pixel
// that did not change becomes that entry.
void take_rectangle(GifAnimation* animation, const std::uint8_t* indices, int left, int top,
                    int width, int height, int transparent) {
    const std::size_t row_bytes = static_cast<std::size_t>(width);
    animation->rectangle.resize(row_bytes * static_cast<std::size_t>(height));
    std::uint8_t* out = animation->rectangle.data();
    const auto entry = static_cast<std::uint8_t>(transparent);
    for (int y = top; y < top + height; ++y, out += row_bytes) {
        const std::size_t start =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(animation->width) +
            static_cast<std::size_t>(left);
        const std::uint8_t* now = indices + start;
        if (transparent < 0) {
            std::memcpy(out, now, row_bytes);
            continue;
        }
        const std::uint8_t* before = animation->previous.data() + start;
        for (std::size_t x = 0; x < row_bytes; ++x) {
            out[x] = now[x] == before[x] ? entry : now[x];
        }
    }
}

// Whether any of the rectangle's changed pixels is entry `entry`.
bool changed_pixels_use(const GifAnimation& animation, const std::uint8_t* indices, int left,
                        int top, int width, int height, std::uint8_t entry) {
    for (int y = top; y < top + height; ++y) {
        const std::size_t start =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(animation.width) +
            static_cast<std::size_t>(left);
        const std::uint8_t* now = indices + start;
        const std::uint8_t* before = animation.previous.data() + start;
        bool used = false;
        for (int x = 0; x < width; ++x) {
            used |= now[x] == entry && now[x] != before[x];
        }
        if (used) {
            return true;
        }
    }
    return false;
}

// The lowest entry that none of the rectangle's changed pixels uses, or -1 when they use all 256.
// Entry 0 is tried alone first: a view never draws it, so the whole count is seldom needed.
int unused_entry(const GifAnimation& animation, const std::uint8_t* indices, int left, int top,
                 int width, int height) {
    if (!changed_pixels_use(animation, indices, left, top, width, height, 0)) {
        return 0;
    }
    bool used[GIF_COLOURS] = {};
    for (int y = top; y < top + height; ++y) {
        const std::size_t row =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(animation.width);
        for (int x = left; x < left + width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x);
            if (indices[at] != animation.previous[at]) {
                used[indices[at]] = true;
            }
        }
    }
    for (int entry = 0; entry < GIF_COLOURS; ++entry) {
        if (!used[entry]) {
            return entry;
        }
    }
    return -1;
}

} // namespace

bool begin_gif_animation(const std::string& path, int width, int height,
                         const std::uint32_t (&colours)[GIF_COLOURS], GifAnimation* animation,
                         std::string* error) {
    abandon_gif_animation(animation);
    *animation = GifAnimation{};
    animation->target = path;
    if (width < 1 || width > 65535 || height < 1 || height > 65535) {
        *error = write_error(*animation, 0, "a GIF frame must be 1..65535 pixels each way");
        return false;
    }
    if (path == STANDARD_OUTPUT) {
        watch_stop_signals(); // a reader gone is a failed write, reported, not a silent end
        animation->stream = stdout;
    } else if (open_replacement(path, &animation->file, error)) {
        animation->stream = animation->file.stream;
    } else {
        return false;
    }
    if (const char* refusal = binary_output_refusal(animation->stream); refusal != nullptr) {
        return refuse(animation, 0, refusal, error);
    }
    animation->width = width;
    animation->height = height;
    GifColorType table[GIF_COLOURS];
    for (int i = 0; i < GIF_COLOURS; ++i) {
        table[i].Red = static_cast<GifByteType>(colours[i] >> 16 & 0xFF);
        table[i].Green = static_cast<GifByteType>(colours[i] >> 8 & 0xFF);
        table[i].Blue = static_cast<GifByteType>(colours[i] & 0xFF);
    }
    animation->map = GifMakeMapObject(GIF_COLOURS, table);
    if (animation->map == nullptr) {
        return refuse(animation, 0, GifErrorString(E_GIF_ERR_NOT_ENOUGH_MEM), error);
    }
    return true;
}

bool add_gif_frame(GifAnimation* animation, const std::uint8_t* indices, int delay_cs,
                   std::string* error) {
    const std::size_t pixels =
        static_cast<std::size_t>(animation->width) * static_cast<std::size_t>(animation->height);
    int left = 0;
    int top = 0;
    int right = animation->width - 1;
    int bottom = animation->height - 1;
    int transparent = -1;
    std::size_t image_start = 0;
    int gif_error = 0;
    const auto encoder_failed = [&] {
        const char* reason = GifErrorString(gif_error);
        return refuse(animation, 0, reason != nullptr ? reason : "GIF encoder failed", error);
    };
    if (animation->frames == 0) {
        take_rectangle(animation, indices, 0, 0, animation->width, animation->height, -1);
        if (!encode_rectangle(animation, 0, 0, animation->width, animation->height,
                              &animation->encoded, &image_start, &gif_error)) {
            return encoder_failed();
        }
        put(animation, animation->encoded.data(), image_start); // header, screen, table
        put_loop_extension(animation);
    } else if (!changed_rectangle(*animation, indices, &left, &top, &right, &bottom)) {
        // Nothing changed: one transparent pixel carries the delay.
        left = top = right = bottom = 0;
        transparent = 0;
        animation->rectangle.assign(1, 0);
        if (!encode_rectangle(animation, 0, 0, 1, 1, &animation->encoded, &image_start,
                              &gif_error)) {
            return encoder_failed();
        }
    } else {
        const int width = right - left + 1;
        const int height = bottom - top + 1;
        take_rectangle(animation, indices, left, top, width, height, -1);
        if (!encode_rectangle(animation, left, top, width, height, &animation->encoded,
                              &image_start, &gif_error)) {
            return encoder_failed();
        }
        const int unused = unused_entry(*animation, indices, left, top, width, height);
        if (unused >= 0) {
            std::size_t rival_start = 0;
            take_rectangle(animation, indices, left, top, width, height, unused);
            if (!encode_rectangle(animation, left, top, width, height, &animation->rival,
                                  &rival_start, &gif_error)) {
                return encoder_failed();
            }
            if (animation->rival.size() - rival_start < animation->encoded.size() - image_start) {
                animation->encoded.swap(animation->rival);
                image_start = rival_start;
                transparent = unused;
            }
        }
    }
    put_control(animation, delay_cs, transparent);
    put(animation, animation->encoded.data() + image_start,
        animation->encoded.size() - image_start);
    animation->previous.assign(indices, indices + pixels);
    ++animation->frames;
    if (animation->write_errno != 0) {
        return refuse(animation, animation->write_errno, "write failed", error);
    }
    return true;
}

bool finish_gif_animation(GifAnimation* animation, std::string* error) {
    if (animation->stream == nullptr || animation->frames == 0) {
        return refuse(animation, 0, "an animation needs a frame", error);
    }
    const std::uint8_t trailer = 0x3B;
    put(animation, &trailer, 1);
    if (animation->write_errno != 0) {
        return refuse(animation, animation->write_errno, "write failed", error);
    }
    if (animation->target == STANDARD_OUTPUT) {
        errno = 0;
        if (std::fflush(stdout) != 0) {
            return refuse(animation, errno, "write failed", error);
        }
        abandon_gif_animation(animation);
        return true;
    }
    animation->stream = nullptr;
    const bool committed = commit_replacement(&animation->file, error);
    abandon_gif_animation(animation);
    return committed;
}

void abandon_gif_animation(GifAnimation* animation) {
    if (animation->map != nullptr) {
        GifFreeMapObject(animation->map);
        animation->map = nullptr;
    }
    animation->stream = nullptr;
    abandon_replacement(&animation->file);
}
