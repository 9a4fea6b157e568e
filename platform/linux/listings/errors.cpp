// The table of host errors that are device errors.

#include "platform/linux/listings/errors.h"

#include <errno.h>

#include "platform/linux/drive/drive.h"

namespace dos::host {

void throw_if_device_error(int err, uint8_t area)
{
    switch (err) {
    case EIO:
        throw DeviceError{11, area};
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
        throw DeviceError{2, area};
    case ESTALE:
    case ENOTCONN:
    case ECONNABORTED:
    case EHOSTDOWN:
        throw DeviceError{12, area};
    default:
        return;
    }
}

}  // namespace dos::host
