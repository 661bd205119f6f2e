#include "text/displaytext.h"
#include "text/searchtext.h"

#include <QTest>

class TextTest : public QObject {
    Q_OBJECT
private slots:
    void searchKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("traditional becomes simplified") << u"東京"_qs << u"东京"_qs;
        QTest::newRow("simplified unchanged") << u"东京"_qs << u"东京"_qs;
        QTest::newRow("traditional 雪梨 keeps its form") << u"雪梨"_qs << u"雪梨"_qs;
        QTest::newRow("case folded") << u"KYOTO"_qs << u"kyoto"_qs;
        QTest::newRow("accents dropped") << u"Zürich"_qs << u"zurich"_qs;
        QTest::newRow("full-width latin") << u"Ｐａｒｉｓ"_qs << u"paris"_qs;
        QTest::newRow("full-width digits") << u"１２３"_qs << u"123"_qs;
        QTest::newRow("punctuation and spaces removed") << u" São Paulo-SP! "_qs << u"saopaulosp"_qs;
        QTest::newRow("punctuation only is empty") << u"·-!? 、。"_qs << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("kana kept") << u"きょうと"_qs << u"きょうと"_qs;
        QTest::newRow("full-width space dropped") << u"京都　府"_qs << u"京都府"_qs;
    }
    void searchKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(SearchText::key(text), key);
    }

    void queryMatchesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("traditional query, simplified text") << u"宇治市"_qs << u"宇治"_qs << true;
        QTest::newRow("traditional finds simplified") << u"台湾"_qs << u"臺灣"_qs << true;
        QTest::newRow("accented query finds plain") << u"Zurich"_qs << u"zürich"_qs << true;
        QTest::newRow("contiguous only") << u"Sydney"_qs << u"sdy"_qs << false;
    }
    void queryMatchesText()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        QCOMPARE(SearchText::matches(text, SearchText::key(query)), matches);
    }

    void realText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 35.0 << u"35.0"_qs;
        QTest::newRow("half") << 139.5 << u"139.5"_qs;
        QTest::newRow("negative") << -33.25 << u"-33.25"_qs;
        QTest::newRow("small uses exponent") << 1e-05 << u"1e-05"_qs;
        QTest::newRow("1e-4 stays plain") << 0.0001 << u"0.0001"_qs;
        QTest::newRow("5e-4 stays plain") << 0.0005 << u"0.0005"_qs;
        QTest::newRow("negative small") << -2.5e-07 << u"-2.5e-07"_qs;
        QTest::newRow("large whole") << 1234567.0 << u"1234567.0"_qs;
        QTest::newRow("huge uses exponent") << 1e16 << u"1e+16"_qs;
        QTest::newRow("zero") << 0.0 << u"0.0"_qs;
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << u"0.30000000000000004"_qs;
        QTest::newRow("coordinate") << 35.0116 << u"35.0116"_qs;
    }
    void realText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(DisplayText::real(value), text);
        QCOMPARE(text.toDouble(), value);
    }

    void joinParts_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("line");
        QTest::newRow("two") << QStringList{u"京都"_qs, u"日本"_qs} << u"京都 · 日本"_qs;
        QTest::newRow("empty left out") << QStringList{QString(), u"日本"_qs} << u"日本"_qs;
        QTest::newRow("none") << QStringList{QString(), QString()} << QString();
    }
    void joinParts()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, line);
        QCOMPARE(DisplayText::joinParts(parts), line);
    }
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
