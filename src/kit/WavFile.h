#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QString>
#include <optional>

// Decoded PCM samples, ready for an audio sink.
struct WavSound
{
    QAudioFormat format;
    QByteArray samples;
};

// Larger sound files are refused before they are read: a cue is a few seconds.
inline constexpr qint64 MaxWavFileBytes = 16 * 1024 * 1024;

// Decodes a RIFF/WAVE file held in memory. Accepts uncompressed PCM (format
// tag 1, or WAVE_FORMAT_EXTENSIBLE with the PCM subformat), 8-bit unsigned or
// 16-bit signed, 1 or 2 channels, 8000 … 96000 Hz, with a non-empty data chunk
// of whole frames. Anything else (24/32-bit, float, compressed, damaged) is
// refused: returns nullopt and, when error is given, a reason.
std::optional<WavSound> decodeWav(const QByteArray &bytes, QString *error = nullptr);

// Reads and decodes a WAV file; a file over MaxWavFileBytes is refused before
// anything is read.
std::optional<WavSound> readWavFile(const QString &fileName, QString *error = nullptr);

// Returns the sound as 16-bit samples with the channel count (1 or 2) and
// sample rate of target, for a device that cannot take the file's own format.
WavSound convertWav(const WavSound &sound, const QAudioFormat &target);
