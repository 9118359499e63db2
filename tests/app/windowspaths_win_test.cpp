// The window over a settings file written on Windows by hand: GBK, CRLF, the song folder
// with "\".
#include "support/windowfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tunora;
using namespace tunora::test;

using WindowsPaths = WindowFixture;

TEST_F(WindowsPaths, ABackslashedSongFolderIsShownAndWrittenBackAsItStands)
{
    // The play mode too, which every start stores.
    writeSettingsGbk(QStringLiteral(u"[歌曲目录]\r\n路径=D:\\Music\\\r\n[播放方式]\r\n参数=循环\r\n"
                                    u"[音乐格式]\r\n格式=mp3\r\n"));
    const QByteArray original = settingsBytes();
    start();
    EXPECT_EQ(ui().songFolderLabel->text(), QStringLiteral(u"歌曲路径：D:\\Music\\"));
    EXPECT_EQ(session().songFolder(), FilePath(QStringLiteral("D:/Music/")));
    // 刷新列表 stores the folder again.
    QTest::mouseClick(ui().refreshButton, Qt::LeftButton);
    EXPECT_EQ(ui().songFolderLabel->text(), QStringLiteral(u"歌曲路径：D:\\Music\\"));
    EXPECT_EQ(settingsBytes(), original);
}
