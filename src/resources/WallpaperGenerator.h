#pragma once
// The small image toolbox behind the game's desktop wallpapers: conversion to
// RGB and ARGB pixels, bilinear resizing, cropping, alpha-blending a logo onto
// a background, loading PNG and JPEG files of the file system, and the
// wallpaper generator that scales a picture to a screen size, stamps logos
// into its corners and saves it as a JPEG file on the player's desktop or in
// the documents folder.
//
// Images are passed as shared pointers by value (core/ImageData.h). Every
// operation checks its images before touching pixels: an image without
// pixels, with fewer bytes than width x height x bytes per pixel, or larger
// than kMaxImageDimension is refused with a logged error. Nothing here throws;
// everything runs on the calling thread.
#include <memory>
#include <string>

namespace Tarvo
{
struct SImageData;

namespace WallpaperGenerator
{
// A new RGB image ("RGB", 3 bytes per pixel) of the same size, levels and dpi:
// a copy of 3-byte images, the alpha byte dropped from 4-byte images. Empty for
// an empty input; empty (logged) for an inconsistent image or one with
// another pixel size.
std::shared_ptr<SImageData> ToRGB(std::shared_ptr<SImageData> image);
// A new ARGB image ("ARGB", 4 bytes per pixel) likewise: a copy of 4-byte
// images, alpha 255 put before each pixel of 3-byte images.
std::shared_ptr<SImageData> ToARGB(std::shared_ptr<SImageData> image);

// Bilinear resize of an RGB image of at least 2 x 2 pixels to newWidth x
// newHeight (1..kMaxImageDimension each). The same size gives the input
// itself. Anything else refused logs "Could not resize the image" and gives
// the input back.
std::shared_ptr<SImageData> ResizeRGB(std::shared_ptr<SImageData> image, int newWidth, int newHeight);

// The rectangle (x, y, width, height) of an RGB image as a new image; it must
// lie wholly inside the image and not be empty. The whole image gives the
// input itself. A refused rectangle logs "Could not crop the image" and gives
// the input back.
std::shared_ptr<SImageData> CropRGB(std::shared_ptr<SImageData> image, int x, int y, int width, int height);

// Blends an ARGB logo into an RGB background at (x, y), in place. Nothing
// happens (quietly) when an image is missing or has the wrong pixel size; a
// logo that does not lie wholly inside the background logs "Could not place
// the logo on given position" and changes nothing.
void PutLogoOnBackground(std::shared_ptr<SImageData> background, std::shared_ptr<SImageData> logo, int x,
                         int y);

// Decodes a ".png" (4 bytes per pixel) or ".jpg" (3 bytes per pixel) file of
// the file system; the extension is compared ignoring case. Empty for an empty
// name (quietly), a missing or unreadable file, another extension ("Only png
// and jpg files are supported") or data that does not decode.
std::shared_ptr<SImageData> LoadImage(const std::string& name);

// Scales the background picture to cover width x height, crops its centre,
// puts the logos into the corners (top-left, top-right, bottom-left,
// bottom-right; empty names are skipped) and writes the result as a JPEG of
// quality 85 named "TV_<picture base name>_<width>x<height>.jpg" into the
// desktop folder (toDesktop) or the documents folder. The file is written
// whole or not at all: it replaces an earlier one only when every byte was
// written. False when the background does not load, cannot be brought to
// width x height, no logo loads, or the file was not written.
bool GenerateWallpaper(const std::string& background, const std::string& logo1, const std::string& logo2,
                       const std::string& logo3, const std::string& logo4, bool toDesktop, int width,
                       int height);
// GenerateWallpaper for the player's own folders, where nothing is replaced:
// when a file of that name exists, the wallpaper takes the first free name
// "TV_<base>_<width>x<height> (2).jpg", " (3)" ... (logged); false when no
// name is free. A missing folder is made.
bool SaveWallpaper(const std::string& background, const std::string& logo1, const std::string& logo2,
                   const std::string& logo3, const std::string& logo4, bool toDesktop, int width, int height);
} // namespace WallpaperGenerator
} // namespace Tarvo
