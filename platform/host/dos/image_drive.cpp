// Drives read from FAT images and block devices. Until the FAT reader is
// in place, such a drive is a drive without a readable medium: every
// service that touches it meets "not ready".

#include "platform/host/dos/drive.h"

namespace dos::host {
namespace {

class ImageDrive : public Drive {
public:
    explicit ImageDrive(std::string image) : image_(std::move(image)) {}
    void check_medium() override { throw DeviceError{2, 0}; }
    bool find_subdir(const DirPath&, const char[11], DirLevel*) override { return false; }
    bool find_first(const DirPath&, ffblk*) override { return false; }
    bool find_next(ffblk*) override { return false; }
    std::unique_ptr<File> open(const DirPath&, const char[11]) override { return nullptr; }

private:
    std::string image_;  // the image file or block device
};

}  // namespace

std::unique_ptr<Drive> make_image_drive(const std::string& image) {
    return std::make_unique<ImageDrive>(image);
}

}  // namespace dos::host
