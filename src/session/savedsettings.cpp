/*
 * Maps each setting to its section and key in the settings file and converts between typed values
 * and the stored text. Every getter and setter gets a fresh SettingsFile through file(). A read
 * compares against a single "on" word, so any other text, or a missing key, gives the off value.
 * Folders pass through user text with a trailing "/" added, and fade lengths are parsed and
 * bounded, falling back to RingtoneEffects' defaults.
 */
#include "savedsettings.h"

#include "settingskeys.h"


namespace tunora {

using namespace settings_keys;

FilePath withTrailingSeparator(const FilePath &folder)
{
    const QString &text = folder.text();
    // "/a" becomes "/a/", while "/a/" is returned as it is. An empty folder becomes "/".
    return text.endsWith(QLatin1Char('/')) ? folder : FilePath(text + QLatin1Char('/'));
}

FilePath SavedSettings::songFolder() const
{
    const QString folder = file().read(kFolderSection, kFolderKey);
    // A hand-edited folder without its separator still names that folder; on Windows one
    // written with "\" too.
    return folder.isEmpty() ? FilePath() : withTrailingSeparator(FilePath::fromUserText(folder));
}

void SavedSettings::setSongFolder(const FilePath &folder) const
{
    file().write(kFolderSection, kFolderKey, folder.userText());
}

PlayMode SavedSettings::playMode() const
{
    // Anything but the random word, including a missing key, gives Loop.
    return file().read(kModeSection, kParamKey) == kRandom ? PlayMode::Random : PlayMode::Loop;
}

void SavedSettings::setPlayMode(PlayMode mode) const
{
    file().write(kModeSection, kParamKey, mode == PlayMode::Random ? kRandom : kLoop);
}

bool SavedSettings::startMinimised() const
{
    return file().read(kMinimiseSection, kParamKey) == kYes;
}

void SavedSettings::setStartMinimised(bool on) const
{
    file().write(kMinimiseSection, kParamKey, on ? kYes : kNo);
}

bool SavedSettings::autoPlay() const
{
    return file().read(kAutoPlaySection, kParamKey) == kAuto;
}

void SavedSettings::setAutoPlay(bool on) const
{
    file().write(kAutoPlaySection, kParamKey, on ? kAuto : kNoAuto);
}

MusicFormats SavedSettings::musicFormats() const
{
    // Parsed afresh on each call, so the next scan or open sees a hand-edited format list.
    return MusicFormats::parse(file().read(kFormatSection, kFormatKey));
}

namespace {

// Longer fades than this would swallow a ringtone; shorter ones are a click, not a fade.
constexpr double kShortestFade = 0.05;
constexpr double kLongestFade = 60.0;

// "  2.5 " trims to 2.5 and is kept. "0.01" is below the shortest fade and "abc" fails to parse;
// both give the fallback.
double fadeSeconds(const SettingsFile &file, const QString &key, double fallback)
{
    bool ok = false;
    const double seconds = file.read(kEffectsSection, key).trimmed().toDouble(&ok);
    return ok && seconds >= kShortestFade && seconds <= kLongestFade ? seconds : fallback;
}

QString secondsText(double seconds)
{
    // Six significant digits are enough for any length up to 60 seconds: 2.5 is written as "2.5"
    // and 0.05 as "0.05".
    return QString::number(seconds, 'g', 6);
}

} // namespace

RingtoneEffects SavedSettings::ringtoneEffects() const
{
    // One SettingsFile serves all five reads.
    const SettingsFile settings = file();
    RingtoneEffects effects;
    effects.fadeIn = settings.read(kEffectsSection, kFadeInKey) == kYes;
    effects.fadeOut = settings.read(kEffectsSection, kFadeOutKey) == kYes;
    effects.evenLoudness = settings.read(kEffectsSection, kEvenLoudnessKey) == kYes;
    // The fallback is the default already held by the fresh RingtoneEffects.
    effects.fadeInSeconds = fadeSeconds(settings, kFadeInSecondsKey, effects.fadeInSeconds);
    effects.fadeOutSeconds = fadeSeconds(settings, kFadeOutSecondsKey, effects.fadeOutSeconds);
    return effects;
}

void SavedSettings::setEffect(Effect effect, bool on) const
{
    const SettingsFile settings = file();
    // The lengths are read first, so a fade's length is written as the value actually in use. A
    // hand-edited "abc" is thereby replaced by the default.
    const RingtoneEffects current = ringtoneEffects();
    switch (effect) {
    case Effect::FadeIn:
        settings.write(kEffectsSection, kFadeInKey, on ? kYes : kNo);
        settings.write(kEffectsSection, kFadeInSecondsKey, secondsText(current.fadeInSeconds));
        break;
    case Effect::FadeOut:
        settings.write(kEffectsSection, kFadeOutKey, on ? kYes : kNo);
        settings.write(kEffectsSection, kFadeOutSecondsKey, secondsText(current.fadeOutSeconds));
        break;
    case Effect::EvenLoudness:
        settings.write(kEffectsSection, kEvenLoudnessKey, on ? kYes : kNo);
        break;
    }
}

} // namespace tunora
