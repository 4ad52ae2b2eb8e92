/*
 * Builds a wallpaper by scaling a background picture to cover the wanted size, cutting out its
 * centre, drawing up to four corner logos on it and writing the result as a JPEG file. Loaded
 * pictures pass through a conversion first, because resizing and cropping take 3-byte RGB pixels
 * while logos need 4-byte pixels with alpha in front. The converters and the loader answer failure
 * with null, whereas resizing and cropping hand back the image they were given, so a caller has to
 * compare sizes to notice a refusal. Logos are drawn straight into the background's own pixels,
 * after its final size is settled.
 */
#include "resources/WallpaperGenerator.h"

#include "core/ImageData.h"
#include "core/Kelm.h"
#include "io/DurableWrite.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "kernel/FreeFileName.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Utilities.h"
#include "platform/jpeg/JpegWriter.h"
#include "resources/ImageDecoders.h"
#include "values/TextUtils.h"
#include "values/ValueText.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Tarvo::WallpaperGenerator
{
namespace
{
// A new image of width x height pixels of bytesPerPixel bytes, with the
// levels and dpi of source; empty (logged) when the size is refused or the
// memory cannot be had.
std::shared_ptr<SImageData> MakeImage(const SImageData& source, int32_t width, int32_t height,
                                      int32_t bytesPerPixel, const char* format)
{
    // The upper limit exists because dataSize is a signed 32-bit field: a larger buffer would not
    // fit the cast below. A size of 0 counts as refused, so no empty image is ever returned.
    const size_t size = ImagePixelBytes(width, height, bytesPerPixel);
    if (size == 0 || size > size_t(INT32_MAX))
    {
        TARVO_LOG_ERROR(1, "Refused to make an image of %dx%d pixels of %d bytes", width, height,
                        bytesPerPixel);
        return nullptr;
    }
    auto image = std::make_shared<SImageData>();
    try
    {
        // Running out of memory for the pixels is turned into a null result, so callers have one
        // failure to test for instead of an exception.
        image->data.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        TARVO_LOG_ERROR(1, "Out of memory for an image of %dx%d pixels", width, height);
        return nullptr;
    }
    image->width = width;
    image->height = height;
    image->dataSize = int32_t(size);
    image->bytesPerPixel = bytesPerPixel;
    image->format = format;
    image->levels = source.levels;
    image->dpi = source.dpi;
    return image;
}

// Prints both the recorded byte count and the bytes really held, since a mismatch between the two
// is one way an image can be inconsistent.
void LogInconsistent(const char* operation, const SImageData& image)
{
    TARVO_LOG_ERROR(1, "%s: refused an image of %dx%d pixels, %d bytes per pixel, %d bytes (%zu held)",
                    operation, image.width, image.height, image.bytesPerPixel, image.dataSize,
                    image.data.size());
}

// Cuts off the fraction rather than rounding, so 162.9 becomes 162. The first test is written
// negated so that a value that is not a number also gives 0; converting such a value, or one
// outside the byte range, to uint8_t would be undefined behaviour.
uint8_t TruncateToByte(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return uint8_t(value);
}

// Logs the failure itself, so a caller only has to stop on null.
std::shared_ptr<IFileSystem> FileSystem()
{
    IKelm* core = CKelm::Kelm();
    std::shared_ptr<IFileSystem> fileSystem = core != nullptr ? core->GetFileSystem() : nullptr;
    if (!fileSystem)
        TARVO_LOG_ERROR(1, "No file system to load images from");
    return fileSystem;
}
} // namespace

// Drops the alpha byte without blending: the pixel (128, 10, 20, 30) becomes (10, 20, 30). A
// picture that is already RGB is still copied, so on success the result never shares pixels with
// the argument and may be drawn on freely. Null passes through without a log line, which lets a
// failed load be handed in directly.
std::shared_ptr<SImageData> ToRGB(std::shared_ptr<SImageData> image)
{
    if (!image)
        return nullptr;
    if (!IsConsistentImage(*image) || (image->bytesPerPixel != 3 && image->bytesPerPixel != 4))
    {
        LogInconsistent("Conversion to RGB", *image);
        return nullptr;
    }
    std::shared_ptr<SImageData> result = MakeImage(*image, image->width, image->height, 3, "RGB");
    if (!result)
        return nullptr;
    const size_t pixels = size_t(image->width) * size_t(image->height);
    const uint8_t* in = image->data.data();
    uint8_t* out = result->data.data();
    if (image->bytesPerPixel == 3)
    {
        std::memcpy(out, in, pixels * 3);
        return result;
    }
    for (size_t i = 0; i < pixels; ++i, in += 4, out += 3)
    {
        out[0] = in[1];
        out[1] = in[2];
        out[2] = in[3];
    }
    return result;
}

// The counterpart of ToRGB, with alpha as the first byte of each pixel. Three-byte pixels become
// fully opaque (255), so a logo without transparency covers the background completely. Null gives
// null silently, as for a logo that was not loaded.
std::shared_ptr<SImageData> ToARGB(std::shared_ptr<SImageData> image)
{
    if (!image)
        return nullptr;
    if (!IsConsistentImage(*image) || (image->bytesPerPixel != 3 && image->bytesPerPixel != 4))
    {
        LogInconsistent("Conversion to ARGB", *image);
        return nullptr;
    }
    std::shared_ptr<SImageData> result = MakeImage(*image, image->width, image->height, 4, "ARGB");
    if (!result)
        return nullptr;
    const size_t pixels = size_t(image->width) * size_t(image->height);
    const uint8_t* in = image->data.data();
    uint8_t* out = result->data.data();
    if (image->bytesPerPixel == 4)
    {
        std::memcpy(out, in, pixels * 4);
        return result;
    }
    for (size_t i = 0; i < pixels; ++i, in += 3, out += 4)
    {
        out[0] = 255;
        out[1] = in[0];
        out[2] = in[1];
        out[3] = in[2];
    }
    return result;
}

// Bilinear scaling in which each output pixel mixes a 2x2 block of source pixels; this is why a
// source narrower or lower than 2 is refused. On refusal, or when the size already fits, the same
// pointer comes back, not a copy, and it is null if null was passed in.
std::shared_ptr<SImageData> ResizeRGB(std::shared_ptr<SImageData> image, int newWidth, int newHeight)
{
    if (!image || !IsConsistentImage(*image, 3) || image->width < 2 || image->height < 2 || newWidth < 1 ||
        newHeight < 1 || newWidth > kMaxImageDimension || newHeight > kMaxImageDimension)
    {
        TARVO_LOG_ERROR(1, "Could not resize the image");
        return image;
    }
    const int srcWidth = image->width;
    const int srcHeight = image->height;
    if (newWidth == srcWidth && newHeight == srcHeight)
        return image;

    std::shared_ptr<SImageData> result = MakeImage(*image, newWidth, newHeight, 3, "RGB");
    if (!result)
    {
        TARVO_LOG_ERROR(1, "Could not resize the image");
        return image;
    }

    // Step factors in single precision; positions in double precision; the
    // fractions and weights rounded to single precision; each channel summed
    // in double precision in the order p10, p00, p01, p11 and truncated.
    const float xStep = float(srcWidth - 1) / float(newWidth);
    // The step divides the last source index by the new size, so positions stay below that index.
    // Going from 4 to 8 pixels gives 3 / 8 = 0.375; output 7 then lies at 2.625 and mixes source
    // pixels 2 and 3 with a fraction of 0.625.
    const float yStep = float(srcHeight - 1) / float(newHeight);
    const size_t srcRow = size_t(srcWidth) * 3;
    const uint8_t* src = image->data.data();
    uint8_t* out = result->data.data();
    for (int y = 0; y < newHeight; ++y)
    {
        const double fy = double(y) * double(yStep);
        int iy = int(fy);
        const float dy = float(fy - double(iy));
        if (iy > srcHeight - 2) // cannot happen within the cap; keeps every read inside
            iy = srcHeight - 2;
        const uint8_t* row0 = src + size_t(iy) * srcRow;
        // Reading one row further is valid because iy is at most srcHeight - 2.
        const uint8_t* row1 = row0 + srcRow;
        for (int x = 0; x < newWidth; ++x)
        {
            const double fx = double(x) * double(xStep);
            int ix = int(fx);
            const float dx = float(fx - double(ix));
            if (ix > srcWidth - 2)
                ix = srcWidth - 2;
            // The four weights are the overlap areas of the block and add up to 1 apart from
            // rounding. With dx 0.625 and dy 0, the left pixel weighs 0.375 and the right 0.625,
            // so the values 100 and 200 give 37.5 + 125 = 162.5, stored as 162.
            const float w00 = float((1.0 - double(dx)) * (1.0 - double(dy)));
            const float w10 = float(double(dx) * (1.0 - double(dy)));
            const float w01 = float((1.0 - double(dx)) * double(dy));
            const float w11 = float(double(dx) * double(dy));
            const uint8_t* p00 = row0 + size_t(ix) * 3;
            const uint8_t* p10 = p00 + 3;
            const uint8_t* p01 = row1 + size_t(ix) * 3;
            const uint8_t* p11 = p01 + 3;
            for (int c = 0; c < 3; ++c)
            {
                double value = double(p10[c]) * double(w10) + double(p00[c]) * double(w00);
                value += double(p01[c]) * double(w01);
                value += double(p11[c]) * double(w11);
                *out++ = TruncateToByte(value);
            }
        }
    }
    return result;
}

// The rectangle must lie wholly inside the image; it is never trimmed to fit. A refused crop
// returns the input unchanged, as does one that covers the whole image.
std::shared_ptr<SImageData> CropRGB(std::shared_ptr<SImageData> image, int x, int y, int width, int height)
{
    // The sums are made in 64 bits because x + width could overflow an int and slip past the
    // comparison.
    if (!image || !IsConsistentImage(*image, 3) || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x >= image->width || y >= image->height || int64_t(x) + width > image->width ||
        int64_t(y) + height > image->height)
    {
        TARVO_LOG_ERROR(1, "Could not crop the image");
        return image;
    }
    if (x == 0 && y == 0 && width == image->width && height == image->height)
        return image;

    std::shared_ptr<SImageData> result = MakeImage(*image, width, height, 3, "RGB");
    if (!result)
    {
        TARVO_LOG_ERROR(1, "Could not crop the image");
        return image;
    }
    const size_t srcRow = size_t(image->width) * 3;
    const size_t outRow = size_t(width) * 3;
    for (int i = 0; i < height; ++i)
    {
        // Rows are stored without padding, so the start of a row is its index times width times 3,
        // and each cropped row can be copied in one piece.
        const uint8_t* from = image->data.data() + (size_t(y) + size_t(i)) * srcRow + size_t(x) * 3;
        std::memcpy(result->data.data() + size_t(i) * outRow, from, outRow);
    }
    return result;
}

// Changes the background in place. The logo must fit completely, otherwise nothing is drawn. Wrong
// pixel sizes or a null image return without a log line; inconsistent images and bad positions are
// logged.
void PutLogoOnBackground(std::shared_ptr<SImageData> background, std::shared_ptr<SImageData> logo, int x,
                         int y)
{
    if (!background || !logo || background->bytesPerPixel != 3 || logo->bytesPerPixel != 4)
        return;
    if (!IsConsistentImage(*background, 3) || !IsConsistentImage(*logo, 4))
    {
        LogInconsistent("Placing a logo", IsConsistentImage(*background, 3) ? *logo : *background);
        return;
    }
    if (x < 0 || y < 0 || x >= background->width || y >= background->height ||
        int64_t(x) + logo->width > background->width || int64_t(y) + logo->height > background->height)
    {
        TARVO_LOG_ERROR(1, "Could not place the logo on given position");
        return;
    }

    const size_t bgRow = size_t(background->width) * 3;
    for (int i = 0; i < logo->height; ++i)
    {
        const uint8_t* in = logo->data.data() + size_t(i) * size_t(logo->width) * 4;
        uint8_t* out = background->data.data() + (size_t(y) + size_t(i)) * bgRow + size_t(x) * 3;
        for (int j = 0; j < logo->width; ++j, in += 4, out += 3)
        {
            const uint8_t alpha = in[0];
            // Opaque pixels are copied as they are, which skips the blend and its truncation.
            if (alpha == 255)
            {
                out[0] = in[1];
                out[1] = in[2];
                out[2] = in[3];
                continue;
            }
            // Alpha 128 gives a = 0.502, so a logo value of 200 over a background of 100 becomes
            // 49.8 + 100.4 = 150.2, stored as 150. Alpha 0 leaves the background value unchanged.
            const float a = float(alpha) / 255.0f;
            const float keep = 1.0f - a;
            for (int c = 0; c < 3; ++c)
                out[c] = TruncateToByte(double(float(out[c]) * keep + float(in[c + 1]) * a));
        }
    }
}

// An empty name means no image was asked for and gives null without a log line; the other refusals
// made here are logged.
std::shared_ptr<SImageData> LoadImage(const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::shared_ptr<IFileSystem> fileSystem = FileSystem();
    if (!fileSystem)
        return nullptr;
    if (!fileSystem->FileExists(name))
    {
        TARVO_LOG_ERROR(1, "File does not exist: %s", name.c_str());
        return nullptr;
    }
    std::shared_ptr<IStreamReader> stream = fileSystem->ReadStreamEx(name, false);
    if (!stream)
    {
        TARVO_LOG_ERROR(1, "Could not read the file: %s", name.c_str());
        return nullptr;
    }
    // The decoder is picked by the extension in any letter case, not by the content. Only these
    // two spellings match, so a name ending in "jpeg" is refused.
    const std::string extension = Util::ToLower(Util::GetFileExtension(name));
    if (extension == "jpg")
        return JPG::Load(stream);
    if (extension == "png")
        return PNG::Load(stream);
    TARVO_LOG_ERROR(1, "Only png and jpg files are supported");
    return nullptr;
}

namespace
{
// Checks the cheap conditions first and touches the disk last: a failure before the write leaves
// no new wallpaper file. The result is true only once the file is written.
bool ComposeAndWrite(const std::string& background, const std::string& logo1, const std::string& logo2,
                     const std::string& logo3, const std::string& logo4, bool toDesktop, int width, int height,
                     bool keepExisting)
{
    if (width < 1 || height < 1 || width > kMaxImageDimension || height > kMaxImageDimension)
    {
        TARVO_LOG_ERROR(1, "Refused a wallpaper size of %dx%d", width, height);
        return false;
    }
    // The conversion also yields a private copy, so drawing the logos later cannot alter the
    // pixels the loader returned.
    std::shared_ptr<SImageData> picture = ToRGB(LoadImage(background));
    if (!picture)
        return false;

    // Scale to cover the whole size, then cut out the centre. The new size is
    // computed exactly in integers (truncated).
    const int64_t sw = picture->width;
    // The 64-bit type keeps the products below from overflowing an int.
    const int64_t sh = picture->height;
    int64_t scaledWidth = width;
    int64_t scaledHeight = height;
    // Cross-multiplying compares the two scale factors without division. A 1600x1200 picture for
    // 1920x1080 gives 1728000 against 2304000, so the width decides and the height becomes 1200 *
    // 1920 / 1600 = 1440. Truncation cannot take the scaled side below the wanted one, because the
    // exact quotient is at least that large.
    if (int64_t(height) * sw > int64_t(width) * sh) // height / sh > width / sw
        scaledWidth = sw * height / sh;
    else
        scaledHeight = sh * width / sw;
    if (scaledWidth > kMaxImageDimension || scaledHeight > kMaxImageDimension)
        scaledWidth = scaledHeight = 0; // refused (and logged) by the resize
    picture = ResizeRGB(picture, int(scaledWidth), int(scaledHeight));
    // Takes the same amount from both sides: a scaled height of 1440 for 1080 starts at row 180.
    // The size check that follows is what catches a refused resize or crop, as both return a
    // usable pointer either way.
    picture = CropRGB(picture, (picture->width - width) / 2, (picture->height - height) / 2, width, height);
    if (picture->width != width || picture->height != height)
    {
        // The picture stayed at another size: writing it would hand the
        // player a wallpaper of the wrong size under the size's name and
        // report that as saved, so nothing is written.
        TARVO_LOG_ERROR(1, "Could not bring the picture %s to %dx%d", background.c_str(), width, height);
        return false;
    }

    const std::string names[4] = {logo1, logo2, logo3, logo4};
    std::shared_ptr<SImageData> logos[4];
    bool anyLogo = false;
    for (int i = 0; i < 4; ++i)
    {
        // A logo that fails to load leaves a null slot and does not stop the others, but at least
        // one of the four has to load or no wallpaper is made.
        logos[i] = LoadImage(names[i]);
        anyLogo = anyLogo || logos[i] != nullptr;
    }
    if (!anyLogo)
        return false;

    for (int i = 0; i < 4; ++i)
    {
        std::shared_ptr<SImageData> logo = ToARGB(logos[i]);
        if (!logo)
            continue;
        // Slots 0 to 3 stand for top left, top right, bottom left and bottom right. A logo larger
        // than the picture makes one of these differences negative or overruns the edge; the
        // placement then refuses it and the wallpaper goes on without it. Where logos overlap, the
        // later slot is drawn on top.
        const int right = picture->width - logo->width;
        const int bottom = picture->height - logo->height;
        const int x = (i == 1 || i == 3) ? right : 0;
        const int y = (i == 2 || i == 3) ? bottom : 0;
        PutLogoOnBackground(picture, logo, x, y);
    }

    const std::string folder = toDesktop ? Platform::GetDesktopPath() : Platform::GetDocumentsPath();
    if (folder.empty())
    {
        TARVO_LOG_ERROR(1, "No folder to save the wallpaper in");
        return false;
    }
    // The name depends on the background and the size but not on the logos, for example "TV_", the
    // base name, then "_1920x1080.jpg". Two wallpapers that differ only in their logos therefore
    // ask for the same name.
    std::string name =
        "TV_" + Util::GetFileBaseName(background) + "_" + IntToString(width) + "x" + IntToString(height) + ".jpg";
    if (keepExisting)
    {
        // The player's home need not have the folder yet.
        Platform::CreateDirectory(folder);
        name = Platform::FreeFileName(folder, name);
        if (name.empty())
            return false;
    }
    // Joined without a separator, so the folder text has to end with its own.
    const std::string path = folder + name;

    std::vector<uint8_t> jpeg;
    std::string error;
    // The JPEG is encoded completely in memory, so an encoding error is found before the target
    // file is touched.
    if (!Platform::EncodeJpegRGB(picture->data.data(), picture->data.size(), picture->width, picture->height,
                                 Platform::kJpegQuality, jpeg, &error))
    {
        TARVO_LOG_ERROR(1, "%s", error.c_str());
        return false;
    }
    SDurableWriteOptions options;
    options.verify = true;
    if (!DurableWriteFile(path, jpeg.data(), jpeg.size(), options))
    {
        TARVO_LOG_ERROR(1, "Could not write the wallpaper %s", path.c_str());
        return false;
    }
    return true;
}
} // namespace

// Uses the composed name as it stands, so repeating a call with the same background, size and
// folder aims at the same path.
bool GenerateWallpaper(const std::string& background, const std::string& logo1, const std::string& logo2,
                       const std::string& logo3, const std::string& logo4, bool toDesktop, int width,
                       int height)
{
    return ComposeAndWrite(background, logo1, logo2, logo3, logo4, toDesktop, width, height, false);
}

// Differs from GenerateWallpaper only in the last argument: the folder is created if needed and a
// free file name is looked for, with failure when none is found.
bool SaveWallpaper(const std::string& background, const std::string& logo1, const std::string& logo2,
                   const std::string& logo3, const std::string& logo4, bool toDesktop, int width, int height)
{
    return ComposeAndWrite(background, logo1, logo2, logo3, logo4, toDesktop, width, height, true);
}
} // namespace Tarvo::WallpaperGenerator
