// Feeds arbitrary bytes to the cloud picture loader, as a player's
// Chmury.bmp: it must answer with a picture or a null image, never crash.
#include "kit/PictureFile.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFile file(QStringLiteral("Chmury.bmp"));
    file.write(data, size);
    // The same cap as the game's.
    const QImage image = loadBitmapFile(file.path(), 16 * 1024 * 1024);
    if (!image.isNull())
        (void)image.pixel(image.width() - 1, image.height() - 1);
    return 0;
}
