#include "platform/Sound.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// How long after its nominal end a started sound still counts as playing:
// the output's buffering delays the real end a little.
constexpr qint64 kOutputLatencyMs = 250;

quint32 le32(QByteArrayView b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

quint16 le16(QByteArrayView b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

bool hasAudioOutput()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

} // namespace

qint64 WavInfo::durationMs() const
{
    const qint64 frameBytes = qint64(channels) * ((bitsPerSample + 7) / 8);
    if (!valid || frameBytes <= 0 || sampleRate <= 0)
        return 0;
    return dataBytes / frameBytes * 1000 / sampleRate;
}

WavInfo parseWav(QByteArrayView bytes, qint64 fileSize)
{
    if (fileSize < bytes.size())
        fileSize = bytes.size();
    WavInfo info;
    if (bytes.size() < 12 || bytes.first(4) != QByteArrayView("RIFF") || bytes.sliced(8, 4) != QByteArrayView("WAVE"))
        return info;
    bool haveFormat = false;
    qsizetype at = 12;
    while (bytes.size() - at >= 8) {
        const QByteArrayView id = bytes.sliced(at, 4);
        const qint64 size = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        const qint64 present = std::min<qint64>(size, bytes.size() - body);
        if (id == QByteArrayView("fmt ")) {
            if (present < 16)
                return info;
            info.formatTag = le16(bytes, body);
            info.channels = le16(bytes, body + 2);
            info.sampleRate = int(le32(bytes, body + 4) & 0x7FFFFFFF);
            info.bitsPerSample = le16(bytes, body + 14);
            haveFormat = true;
        } else if (id == QByteArrayView("data")) {
            info.dataOffset = body;
            info.declaredBytes = size;
            info.dataBytes = std::min<qint64>(size, fileSize - body);
            info.valid = haveFormat && info.channels > 0 && info.sampleRate > 0 && info.bitsPerSample > 0;
            return info;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    return info;
}

Sound::Sound(QString path, WavInfo info)
    : path_(std::move(path)), info_(info)
{
    makePlayer();
}

Sound::~Sound()
{
    if (!player_)
        return;
    if (player_->thread() == QThread::currentThread())
        delete player_;
    else
        player_->deleteLater();
}

void Sound::makePlayer()
{
    player_ = new QSoundEffect;
    player_->setSource(QUrl::fromLocalFile(path_));
    player_->setVolume(float(volume_) / 100.0f);
}

std::shared_ptr<Sound> Sound::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // The header and the size are enough to know the length.
    const WavInfo info = parseWav(file.read(64 * 1024), file.size());
    if (!info.valid)
        return nullptr;
    return std::shared_ptr<Sound>(new Sound(path, info));
}

void Sound::setVolume(int volume)
{
    volume_ = std::clamp(volume, 0, 100);
    player_->setVolume(float(volume_) / 100.0f);
}

bool Sound::play()
{
    started_ = false;
    if (player_->status() == QSoundEffect::Error || !hasAudioOutput())
        return false;
    player_->play();
    started_ = true;
    sinceStart_.start();
    return true;
}

bool Sound::isPlaying() const
{
    if (!started_ || player_->status() == QSoundEffect::Error)
        return false;
    // The player learns of the end through its thread's events; a caller
    // that waits without dispatching them relies on the length instead.
    return player_->isPlaying() && sinceStart_.elapsed() < durationMs() + kOutputLatencyMs;
}

void Sound::stop()
{
    started_ = false;
    player_->stop();
}

std::shared_ptr<Sound> Sound::copy() const
{
    std::shared_ptr<Sound> twin(new Sound(path_, info_));
    twin->setVolume(volume_);
    return twin;
}

BeepHandler soundBeepHandler(std::shared_ptr<Sound> sound)
{
    if (!sound)
        return {};
    // Copies stay alive while they play; finished ones are dropped.
    auto copies = std::make_shared<std::vector<std::shared_ptr<Sound>>>();
    return [sound, copies] {
        std::erase_if(*copies, [](const std::shared_ptr<Sound> &s) { return !s->isPlaying(); });
        if (!sound->isPlaying()) {
            sound->play();
            return;
        }
        if (auto twin = sound->copy()) {
            if (twin->play())
                copies->push_back(std::move(twin));
        }
    };
}

} // namespace platform
