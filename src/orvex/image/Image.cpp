#include "orvex/image/Image.h"

#include "orvex/core/SFString.h"
#include "orvex/core/X3DOfstream.h"
#include "orvex/core/detail/WorkingDirectory.h"
#include "orvex/image/JPGImageType.h"
#include "orvex/image/PNGImageType.h"

namespace Orvex {

Image::Image(char const* path) { load(path); }

Image::~Image() { delete image_; }

bool Image::load(char const* path) { return load(path, 0, 0); }

bool Image::load(char const* path, unsigned int maxSide, std::size_t maxPixels) {
    SFString const extension = SFString(path).getExtension();
    SFString const lower = extension.lower();
    X3DImageType* decoder = nullptr;
    if (lower == "jpg" || lower == "jpeg")
        decoder = new JPGImageType;
    else if (lower == "png")
        decoder = new PNGImageType;
    else {
        LogLine() << "sorry, " << extension << " format not yet supported!";
        return false;
    }
    delete image_;
    image_ = decoder;
    image_->setTextureLimits(maxSide, maxPixels);
    if (image_->load(detail::WorkingDirectory::resolve(path).c_str())) return true;
    // A failed decoder holds nothing worth keeping.
    delete image_;
    image_ = nullptr;
    return false;
}

unsigned short Image::getWidth() const { return image_ ? image_->getWidth() : 0; }

unsigned short Image::getHeight() const { return image_ ? image_->getHeight() : 0; }

int Image::getGLType() const { return image_ ? static_cast<int>(image_->getGLType()) : 0; }

unsigned char* Image::getData() const { return image_ ? image_->getData() : nullptr; }

bool Image::resize(unsigned short width, unsigned short height) {
    return image_ && image_->resize(width, height);
}

bool Image::resizeGL(float (&matrix)[16]) { return image_ && image_->resizeGL(matrix); }

bool Image::resizeGL(float (&matrix)[16], unsigned int maxSide, std::size_t maxPixels) {
    return image_ && image_->resizeGL(matrix, maxSide, maxPixels);
}

bool Image::scale(unsigned short width, unsigned short height) {
    return image_ && image_->scale(width, height);
}

}  // namespace Orvex
