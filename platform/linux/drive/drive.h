// The Linux layer's names for the drive interface that the shared DOS
// services go through (platform/shared/drive.h), and the FAT drive's
// maker beside the host-directory drive's (hostdir/host_drive.h).
#pragma once

#include <memory>
#include <string>

#include "platform/shared/drive.h"

namespace dos::host {

using shared::DeviceError;
using shared::DirLevel;
using shared::DirPath;
using shared::Drive;
using shared::File;
using shared::host_root;
using shared::HostNames;
using shared::kSearchAttrib;
using shared::kSearchDrive;
using shared::kSearchPrivate;
using shared::kSearchTemplate;

// A drive read from a FAT image file or block device (fat/fat_drive.cpp).
std::unique_ptr<Drive> make_image_drive(const std::string& image);

}  // namespace dos::host
