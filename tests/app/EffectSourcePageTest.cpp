// The Effect Source page: the section buttons' combination rules, the key settings committed and
// read back, a source file that cannot be read, and the display options kept in the settings.

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "PageControls.h"
#include "ScriptedPrompts.h"
#include "TestDocumentHost.h"
#include "app/DisplayOptionsBar.h"
#include "app/EffectSourcePage.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "engine/ParticleEffect.h"
#include "project/SettingsStore.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

// init and cleanup give every test function a fresh host, prompts and page.
class CEffectSourcePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CTestDocumentHost> host_;
    // The scripted prompts collect errors in a list instead of showing them, which lets the tests
    // count them.
    std::unique_ptr<CScriptedPrompts> prompts_;
    // The page holds references to the host and prompts, so cleanup resets it before the host.
    std::unique_ptr<CEffectSourcePage> page_;

    // Dereferences the current editable effect with no null check, so the test host must always
    // provide one.
    CParticleEffect& Effect() { return *host_->Project().CurrentEditableEffect(); }
    // A failing QVERIFY2 returns only from this helper: the failure is recorded, but the calling
    // test carries on.
    void Click(const QString& name) {
        QToolButton* button = NamedControl<QToolButton>(*page_, name);
        QVERIFY2(button != nullptr, qPrintable(name));
        ClickAndFollow(button);
    }
    // Lists checked buttons in this fixed order, so each expected list in the data must use the
    // same order.
    QStringList SectionsOn() {
        QStringList on;
        for (const char* name :
             {"Row starts", "Row ends", "Column starts", "Column ends", "Outline", "Filled area"}) {
            if (NamedControl<QToolButton>(*page_, name)->isChecked()) {
                on << name;
            }
        }
        return on;
    }

private slots:
    // OnActivate brings the page up to date, and Pause stops the preview so it does not change the
    // effect between steps.
    void init() {
        host_ = std::make_unique<CTestDocumentHost>();
        prompts_ = std::make_unique<CScriptedPrompts>();
        page_ = std::make_unique<CEffectSourcePage>(*host_, *prompts_);
        page_->OnActivate();
        page_->Pane().View().Pause();
    }
    void cleanup() {
        page_.reset();
        host_.reset();
    }

    // Each case starts from the preset's outline and presses the buttons in order.
    void sectionButtonsCombine_data() {
        // The buttons named in pressed are clicked in order; on lists the buttons expected to be
        // checked afterwards.
        QTest::addColumn<QStringList>("pressed");
        QTest::addColumn<QStringList>("on");
        QTest::newRow("the preset's outline") << QStringList{} << QStringList{"Outline"};
        QTest::newRow("one-sided edges combine and clear the outline")
            << QStringList{"Row starts", "Row ends"} << QStringList{"Row starts", "Row ends"};
        // The first press turns Column ends on and clears the outline; the second turns it off,
        // leaving no section on.
        QTest::newRow("a one-sided edge pressed twice")
            << QStringList{"Column ends", "Column ends"} << QStringList{};
        QTest::newRow("filled area clears the outline")
            << QStringList{"Filled area"} << QStringList{"Filled area"};
        QTest::newRow("filled area twice leaves nothing")
            << QStringList{"Filled area", "Filled area"} << QStringList{};
        QTest::newRow("outline clears the one-sided edges")
            << QStringList{"Row starts", "Column starts", "Outline"} << QStringList{"Outline"};
        QTest::newRow("a one-sided edge clears the filled area")
            << QStringList{"Filled area", "Column starts"} << QStringList{"Column starts"};
    }
    void sectionButtonsCombine() {
        QFETCH(QStringList, pressed);
        QFETCH(QStringList, on);
        for (const QString& name : pressed) {
            Click(name);
        }
        QCOMPARE(SectionsOn(), on);
        // The page's idea of the outline section must match the effect's AllEdges flag, and the
        // other flags must match their buttons.
        QCOMPARE(CEffectSourcePage::SectionIsOn(Effect(), EmitterSection::Outline), Effect().AllEdges());
        QCOMPARE(Effect().RowRunStarts(), on.contains("Row starts"));
        QCOMPARE(Effect().FillArea(), on.contains("Filled area"));
        // With nothing on, the page says so instead of leaving an empty preview unexplained.
        QCOMPARE(page_->SectionNote()->isVisibleTo(page_.get()), on.isEmpty());
        // Any press must mark the project modified; only the row with no presses is exempt.
        QVERIFY(host_->Project().IsModified() || pressed.isEmpty());
    }

    // The empty row expects 5, the tolerance the test host's effect starts with.
    void toleranceIsClampedAndShown_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("within the range") << "17" << 17;
        QTest::newRow("above 100") << "250" << 100;
        QTest::newRow("empty keeps the value") << "" << 5;
    }
    void toleranceIsClampedAndShown() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        auto* field = NamedControl<QLineEdit>(*page_, "Tolerance");
        TypeInto(field, typed);
        QCOMPARE(Effect().Tolerance(), stored);
        // The field is rewritten with the stored number, so typing 250 leaves 100 shown.
        QCOMPARE(field->text(), QString::number(stored));
    }

    void matchChoiceInvertsTheMask() {
        auto* match = NamedControl<QComboBox>(*page_, "Match");
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it itself.
        match->setCurrentIndex(1);
        emit match->activated(1);
        QCOMPARE(Effect().InvertMask(), 1);
    }

    // The file holds plain text under a .png name; the read runs away from the window, so QTRY
    // waits for it to end before checking that exactly one error was shown and the old path
    // remains.
    void anUnreadableSourceIsRefusedAndKeepsThePath() {
        const std::string before = Effect().MaskImagePath();
        CTempFolder folder;
        const std::string bad = folder.File("broken.png");
        const std::string text = "not a picture";
        QVERIFY(WriteFileBytes(bad, Bytes(text.begin(), text.end())));
        page_->UseSourceFile(QString::fromStdString(bad));
        QTRY_VERIFY(!page_->IsReadingSource());
        QCOMPARE(prompts_->errors.size(), 1);
        QCOMPARE(Effect().MaskImagePath(), before);
    }

    void aOnePixelSourceIsTaken() {
        CTempFolder folder;
        const std::string path = folder.File("dot.bmp");
        CRgbImage dot;
        QVERIFY(dot.Create(1, 1, false));
        QVERIFY(dot.SaveBmp(path));
        page_->UseSourceFile(QString::fromStdString(path));
        // Read away from the window: until then the effect keeps its source and the page says
        // what it reads.
        QVERIFY(Effect().MaskImagePath() != path);
        QVERIFY(page_->ReadingNote()->isVisibleTo(page_.get()));
        // The wait cursor is on while the source is read and is removed once reading ends.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTRY_VERIFY(!page_->IsReadingSource());
        QVERIFY(!page_->ReadingNote()->isVisibleTo(page_.get()));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QVERIFY(prompts_->errors.isEmpty());
        QCOMPARE(Effect().MaskImagePath(), path);
        // The page follows the stored source once the event that stored it is handled.
        QTRY_COMPARE(NamedControl<QLineEdit>(*page_, "Path")->text(), QString::fromStdString(path));
    }

    // Each Toggle is written to the settings at once, read back with -1 as the default so that a
    // missing key is told apart from 0.
    void displayOptionsAreStoredAndReadBack() {
        CDisplayOptionsBar& options = page_->Pane().DisplayOptions();
        const bool border = options.IsOn(CDisplayOptionsBar::StageBorder);
        options.Toggle(CDisplayOptionsBar::StageBorder);
        options.Toggle(CDisplayOptionsBar::Background);
        const CSettingsStore& settings = host_->Settings();
        // The border flag is stored as 0 or 1, the opposite of what it was before the toggle.
        QCOMPARE(settings.GetInt("SourcePreview", "ShowStageBorder", -1), border ? 0 : 1);
        QCOMPARE(settings.GetInt("SourcePreview", "BackgroundMode", -1), 1);
        // A pane opened later starts with what was stored; the other pane keeps its own section.
        CEffectSourcePage reopened(*host_, *prompts_);
        CDisplayOptionsBar& read = reopened.Pane().DisplayOptions();
        QCOMPARE(read.IsOn(CDisplayOptionsBar::StageBorder), !border);
        QVERIFY(!read.IsOn(CDisplayOptionsBar::Background));
        // The toggles wrote only to the SourcePreview section; EffectPreview still has no
        // BackgroundMode key.
        QCOMPARE(settings.GetInt("EffectPreview", "BackgroundMode", -1), -1);
    }
};

QTEST_MAIN(CEffectSourcePageTest)
#include "EffectSourcePageTest.moc"
