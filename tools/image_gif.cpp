// GIF encoding through giflib's low-level writer, streaming one frame at a time into the
// replacement file, so an animation of any length needs the memory of one frame.
#include "tools/image_gif.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>

namespace {

int write_bytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* animation = static_cast<GifAnimation*>(gif->UserData);
    errno = 0;
    const std::size_t written =
        std::fwrite(bytes, 1, static_cast<std::size_t>(count), animation->file.stream);
    if (written != static_cast<std::size_t>(count) && animation->write_errno == 0) {
        animation->write_errno = errno != 0 ? errno : EIO;
    }
    return static_cast<int>(written);
}

// The reason for a failed encoder call: the stream's, when a write failed, else giflib's.
bool refuse(GifAnimation* animation, int gif_error, std::string* error) {
    const char* reason = GifErrorString(gif_error);
    *error = replacement_error(animation->file.target, animation->write_errno,
                               reason != nullptr ? reason : "GIF encoder failed");
    abandon_gif_animation(animation);
    return false;
}

// The application extension that makes viewers loop the animation for ever (a count of 0).
bool put_loop_extension(GifFileType* gif) {
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                              'P', 'E', '2', '.', '0'};
    static const GifByteType loop_for_ever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop_for_ever, loop_for_ever) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

} // namespace

bool begin_gif_animation(const std::string& path, int width, int height,
                         const std::uint32_t (&colours)[GIF_COLOURS], GifAnimation* animation,
                         std::string* error) {
    abandon_gif_animation(animation);
    *animation = GifAnimation{};
    if (width < 1 || width > 65535 || height < 1 || height > 65535) {
        *error = replacement_error(path, 0, "a GIF frame must be 1..65535 pixels each way");
        return false;
    }
    if (!open_replacement(path, &animation->file, error)) {
        return false;
    }
    animation->width = width;
    animation->height = height;
    animation->row.resize(static_cast<std::size_t>(width));
    int gif_error = 0;
    animation->gif = EGifOpen(animation, write_bytes, &gif_error);
    if (animation->gif == nullptr) {
        return refuse(animation, gif_error, error);
    }
    GifColorType table[GIF_COLOURS];
    for (int i = 0; i < GIF_COLOURS; ++i) {
        table[i].Red = static_cast<GifByteType>(colours[i] >> 16 & 0xFF);
        table[i].Green = static_cast<GifByteType>(colours[i] >> 8 & 0xFF);
        table[i].Blue = static_cast<GifByteType>(colours[i] & 0xFF);
    }
    ColorMapObject* map = GifMakeMapObject(GIF_COLOURS, table);
    if (map == nullptr) {
        return refuse(animation, E_GIF_ERR_NOT_ENOUGH_MEM, error);
    }
    EGifSetGifVersion(animation->gif, true); // extensions need GIF89a
    const bool described = EGifPutScreenDesc(animation->gif, width, height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map); // the encoder keeps its own copy
    if (!described || !put_loop_extension(animation->gif)) {
        return refuse(animation, animation->gif->Error, error);
    }
    return true;
}

bool add_gif_frame(GifAnimation* animation, const std::uint8_t* indices, int delay_cs,
                   std::string* error) {
    GifFileType* gif = animation->gif;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_cs < 0                  ? 0
                        : delay_cs > GIF_MAX_DELAY_CS ? GIF_MAX_DELAY_CS
                                                      : delay_cs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
            GIF_OK ||
        EGifPutImageDesc(gif, 0, 0, animation->width, animation->height, false, nullptr) !=
            GIF_OK) {
        return refuse(animation, gif->Error, error);
    }
    for (int y = 0; y < animation->height; ++y) {
        std::memcpy(animation->row.data(),
                    indices +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(animation->width),
                    animation->row.size());
        if (EGifPutLine(gif, animation->row.data(), animation->width) != GIF_OK) {
            return refuse(animation, gif->Error, error);
        }
    }
    return true;
}

bool finish_gif_animation(GifAnimation* animation, std::string* error) {
    int gif_error = 0;
    const bool closed = EGifCloseFile(animation->gif, &gif_error) == GIF_OK;
    animation->gif = nullptr; // freed by the close, whatever its result
    if (!closed || animation->write_errno != 0) {
        return refuse(animation, gif_error, error);
    }
    return commit_replacement(&animation->file, error);
}

void abandon_gif_animation(GifAnimation* animation) {
    if (animation->gif != nullptr) {
        int ignored = 0;
        EGifCloseFile(animation->gif, &ignored);
        animation->gif = nullptr;
    }
    abandon_replacement(&animation->file);
}
