/*
 * Settings helpers keep the settings file in the temporary program directory as GBK bytes. start
 * builds the session, then a window over it, before startUp runs. clickCut clicks a button and
 * then polls until cutting is idle.
 */
#include "windowfixture.h"

#include "app/handlers/cuttinghandlers.h"
#include "app/window/mainwindowui.h"
#include "platform/files/gbkcodec.h"

#include <QFile>
#include <QTest>

namespace tunora::test {

QString WindowFixture::settingsPath() const
{
    return m_programDir.filePath(QStringLiteral(u"初始化配置.ini"));
}

void WindowFixture::writeSettingsGbk(const QString &text) const
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write the settings file";
    file.write(encodeGbk(text));
}

QByteArray WindowFixture::settingsBytes() const
{
    QFile file(settingsPath());
    // A missing or unreadable file gives empty bytes, so settingsText then returns empty text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString WindowFixture::settingsText() const
{
    return decodeGbk(settingsBytes());
}

MainWindow &WindowFixture::start(const std::function<void(MainWindow &)> &beforeStartUp)
{
    // The session comes first because the window is built over it.
    m_session = std::make_unique<PlaybackSession>(m_player, FilePath(m_programDir.path()));
    m_window = std::make_unique<MainWindow>(*m_session, m_desktop);
    // Exit codes are recorded instead of ending the program, so a test can check them in
    // m_exitCodes.
    m_window->context().endProgram = [this](int code) { m_exitCodes.append(code); };
    if (beforeStartUp)
        beforeStartUp(*m_window);
    m_window->startUp();
    return *m_window;
}

void showSongFolder(MainWindow &window, const QString &folder)
{
    window.session().useSongFolder(FilePath(folder));
}

void clickCut(MainWindow &window, QAbstractButton *button)
{
    // A cut of the big test songs on a busy machine takes its time.
    constexpr int kTimeoutMs = 60000;
    button->click();
    // qWaitFor keeps processing events while it polls; a timeout records a failure and the test
    // goes on.
    if (!QTest::qWaitFor([&] { return !window.cutting().isBusy(); }, kTimeoutMs))
        ADD_FAILURE() << "the cut did not end";
}

} // namespace tunora::test
