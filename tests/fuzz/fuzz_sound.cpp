// Feeds arbitrary bytes to the sound file opener, as a player's own cue: it
// must open and read it to the end or throw MediaError, never crash.
#include "kit/SoundFile.h"

#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFile file(QStringLiteral("Star.wav"));
    file.write(data, size);
    try {
        SoundFile sound(file.path());
        // Read as the output does, in small pieces, then once more after a rewind.
        std::vector<float> buffer(2 * 441);
        for (int pass = 0; pass < 2; ++pass) {
            for (int chunks = 0; chunks < 10000 && sound.readStereo(buffer.data(), 441) > 0; ++chunks) {
            }
            sound.rewind();
        }
    } catch (const MediaError &) {
    }
    return 0;
}
