#include "text/characters.h"
#include "text/countryname.h"
#include "text/directorykey.h"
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

    void directoryKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("punctuation and spaces go") << u"St. Petersburg"_qs << u"stpetersburg"_qs;
        QTest::newRow("upper case") << u"ST PETERSBURG"_qs << u"stpetersburg"_qs;
        QTest::newRow("diacritics") << u"Zürich"_qs << u"zurich"_qs;
        QTest::newRow("decomposed diacritics") << u"Zu\u0308rich"_qs << u"zurich"_qs;
        QTest::newRow("full width") << u"Ｐａｒｉｓ"_qs << u"paris"_qs;
        QTest::newRow("Traditional stays") << u"東京"_qs << u"東京"_qs;
        QTest::newRow("digits kept") << u"Ho Chi Minh City 1"_qs << u"hochiminhcity1"_qs;
        QTest::newRow("Cyrillic") << u"Москва"_qs << u"москва"_qs;
        QTest::newRow("Hangul") << u"서울 특별시"_qs << u"서울특별시"_qs;
        QTest::newRow("symbols only") << u"!? · —"_qs << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void directoryKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(DirectoryKey::of(text), key);
        // The load-time path over UTF-8 gives the same key.
        DirectoryKey::Scratch scratch;
        std::string utf8 = "kept";
        const QByteArray bytes = text.toUtf8();
        DirectoryKey::appendOfUtf8(bytes.constData(), size_t(bytes.size()), scratch, utf8);
        QCOMPARE(QString::fromStdString(utf8), u"kept"_qs + key);
    }

    void directoryQueryForms_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("forms");
        QTest::newRow("Latin: the key alone") << u"Zürich"_qs << QStringList{u"zurich"_qs};
        QTest::newRow("Simplified, then Traditional") << u"东京"_qs << QStringList{u"东京"_qs, u"東京"_qs};
        QTest::newRow("Traditional, then Simplified") << u"東京"_qs << QStringList{u"東京"_qs, u"东京"_qs};
        QTest::newRow("one form for both") << u"巴黎"_qs << QStringList{u"巴黎"_qs};
        QTest::newRow("punctuation only") << u" ·!"_qs << QStringList();
    }
    void directoryQueryForms()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, forms);
        QCOMPARE(DirectoryKey::queryForms(query), forms);
    }

    void hasIdeographs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Simplified") << u"东京"_qs << true;
        QTest::newRow("mixed") << u"Tokyo 東京"_qs << true;
        QTest::newRow("kana only") << u"とうきょう"_qs << false;
        QTest::newRow("Hangul") << u"서울"_qs << false;
        QTest::newRow("Latin") << u"Tokyo"_qs << false;
        QTest::newRow("extension B") << u"\U00020000"_qs << true;
    }
    void hasIdeographs()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(DirectoryKey::hasIdeographs(text), expected);
    }

    void characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstTwo");
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("Latin") << u"Oslo"_qs << 4 << u"Os"_qs;
        QTest::newRow("Chinese") << u"东京塔"_qs << 3 << u"东京"_qs;
        QTest::newRow("combining accent") << u"e\u0301te\u0301"_qs << 3 << u"e\u0301t"_qs;
        QTest::newRow("Hangul jamo") << u"\u1112\u1161\u11AB\u1100\u116E\u11A8"_qs << 2
                                     << u"\u1112\u1161\u11AB\u1100\u116E\u11A8"_qs;
        QTest::newRow("flags") << u"🇯🇵🇫🇷🇩🇪"_qs << 3 << u"🇯🇵🇫🇷"_qs;
        QTest::newRow("family and skin tone") << u"👨\u200D👩\u200D👧👍🏽!"_qs << 3 << u"👨\u200D👩\u200D👧👍🏽"_qs;
        QTest::newRow("line break pair") << u"a\r\nb"_qs << 3 << u"a\r\n"_qs;
        QTest::newRow("one character") << u"猫"_qs << 1 << u"猫"_qs;
    }
    void characters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, firstTwo);
        QCOMPARE(characterCount(text), count);
        QCOMPARE(leftCharacters(text, 2), firstTwo);
    }

    void countryName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("France") << u"FR"_qs << u"法国"_qs;
        QTest::newRow("Japan") << u"JP"_qs << u"日本"_qs;
        QTest::newRow("unknown code") << u"QQ"_qs << u"QQ"_qs;
        QTest::newRow("no code") << QString() << QString();
    }
    void countryName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(CountryName::of(code), name);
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

    void measureTexts_data()
    {
        QTest::addColumn<double>("meters");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("duration");
        QTest::newRow("short") << 850.4 << 610.0 << u"850 米"_qs << u"约 11 分钟"_qs;
        QTest::newRow("rounds up to a kilometre") << 999.6 << 60.0 << u"1000 米"_qs << u"约 1 分钟"_qs;
        QTest::newRow("tenths half up") << 2550.0 << 3540.0 << u"2.6 公里"_qs << u"约 59 分钟"_qs;
        QTest::newRow("just past the hour") << 4200.0 << 3541.0 << u"4.2 公里"_qs << u"约 1 小时"_qs;
        QTest::newRow("hours and minutes") << 4230.0 << 4200.0 << u"4.2 公里"_qs << u"约 1 小时 10 分钟"_qs;
        QTest::newRow("two hours") << 9000.0 << 7200.0 << u"9.0 公里"_qs << u"约 2 小时"_qs;
    }
    void measureTexts()
    {
        QFETCH(double, meters);
        QFETCH(double, seconds);
        QFETCH(QString, distance);
        QFETCH(QString, duration);
        QCOMPARE(DisplayText::distance(meters), distance);
        QCOMPARE(DisplayText::duration(seconds), duration);
    }
};

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
