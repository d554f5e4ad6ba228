// writeZip over minizip's zip API.

#include "tests/shell/reading/zip_writer.h"

#include <minizip/zip.h>

namespace test {

// Opens the archive, adds the items one after another and closes it, with one flag that skips the
// remaining item steps once any has failed.
bool writeZip(const std::string& host, const ZipItems& items) {
    zipFile zip = zipOpen64(host.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (const auto& [name, content] : items) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && (content.empty() ||
                    zipWriteInFileInZip(zip, content.data(),
                                        static_cast<unsigned>(content.size())) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands before ok so that the handle is closed even after a failed item.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace test
