// The Workspace page: fields commit on Enter and read back the value the project stored, the
// visibility rules of the background controls, and the background choice with its questions.

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "PageControls.h"
#include "ScriptedPrompts.h"
#include "TestDocumentHost.h"
#include "app/WorkspacePage.h"
#include "base/Paths.h"

// The page is tested on its own, on a CTestDocumentHost whose NotifyAll does nothing, so project
// changes reach the page only when a test calls UpdateControls.
class CWorkspacePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CTestDocumentHost> host_;
    std::unique_ptr<CScriptedPrompts> prompts_;
    // The page keeps references to host_ and prompts_, so it must be destroyed before them.
    std::unique_ptr<CWorkspacePage> page_;

    CEffectProject& Project() { return host_->Project(); }
    CWorkspacePage& Page() { return *page_; }
    QWidget* Control(const QString& name) { return NamedControl(Page(), name); }
    bool Shows(const QString& name) { return ShowsControl(Page(), name); }
    // Builds the path of a sample file in the Shape folder under the application folder. Loading
    // and comparing stored paths both go through it, so both sides match.
    static QString Shape(const char* name) {
        return QString::fromStdString(JoinPath(AppFolder(), "Shape/") + name);
    }

private slots:
    // OnActivate runs as a tab switch would, so the fields show the project's values, such as the
    // duration of 120 that the empty-field row expects.
    void init() {
        host_ = std::make_unique<CTestDocumentHost>();
        prompts_ = std::make_unique<CScriptedPrompts>();
        page_ = std::make_unique<CWorkspacePage>(*host_, *prompts_);
        Page().OnActivate();
    }
    // The page goes before the host it refers to; prompts_ is replaced by the next init.
    void cleanup() {
        page_.reset();
        host_.reset();
    }

    // Each row gives the typed text and the text shown after Enter. Width 3 is raised to 10 and
    // 900000 cut to 5000, a frame rate or duration of 0 becomes 1, and an empty field keeps 120.
    void enterCommitsAndShowsTheStoredValue_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("width below the minimum") << "Width"
                                                 << "3"
                                                 << "10";
        QTest::newRow("width beyond the maximum") << "Width"
                                                  << "900000"
                                                  << "5000";
        QTest::newRow("height taken as typed") << "Height"
                                               << "240"
                                               << "240";
        QTest::newRow("frame rate of 0") << "Frame rate"
                                         << "0"
                                         << "1";
        QTest::newRow("frame rate with a fraction") << "Frame rate"
                                                    << "12.5"
                                                    << "12.5";
        QTest::newRow("duration of 0 frames") << "Duration"
                                              << "0"
                                              << "1";
        QTest::newRow("an empty field keeps the value") << "Duration"
                                                        << ""
                                                        << "120";
    }
    void enterCommitsAndShowsTheStoredValue() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto* edit = qobject_cast<QLineEdit*>(Control(field));
        QVERIFY(edit != nullptr);
        // TypeInto commits with Enter, and the field then reads back what the project stored
        // rather than what was typed.
        TypeInto(edit, typed);
        QCOMPARE(edit->text(), shown);
        QVERIFY(Page().isVisible() == false); // nothing closed or opened: the page itself was never shown
    }

    // 50 frames at 25 frames a second gives 50 / 25 = 2.00 seconds, looked for in any label on the
    // page.
    void theDurationShowsInSeconds() {
        TypeInto(Page().FrameRateField(), "25");
        TypeInto(Page().DurationField(), "50");
        QCOMPARE(Project().DurationFrames(), 50);
        bool found = false;
        for (QLabel* label : Page().findChildren<QLabel*>()) {
            found = found || label->text() == "frames = 2.00 seconds";
        }
        QVERIFY(found);
    }

    void aCommitMarksTheDocumentModified() {
        TypeInto(Page().StageWidthField(), "640");
        QCOMPARE(Project().StageWidth(), 640);
        QVERIFY(Project().IsModified());
    }

    // Without a file, no size or animation controls show. A still picture adds Transparency, and
    // only the animated GIF adds the length, Play and Frame controls. The colour and tolerance
    // controls need both a file and Manual mode.
    void visibilityFollowsTheBackground_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dimensions");
        QTest::addColumn<bool>("animation");
        QTest::addColumn<bool>("manualControls");
        QTest::newRow("no file, manual mode")
            << "" << int(TransparencyMode::Manual) << false << false << false;
        QTest::newRow("still picture, from background")
            << "Flame.bmp" << int(TransparencyMode::FromBackground) << true << false << false;
        QTest::newRow("still picture, manual")
            << "Flame.bmp" << int(TransparencyMode::Manual) << true << false << true;
        QTest::newRow("animated GIF, manual")
            << "Puff.gif" << int(TransparencyMode::Manual) << true << true << true;
    }
    void visibilityFollowsTheBackground() {
        QFETCH(QString, file);
        QFETCH(int, mode);
        QFETCH(bool, dimensions);
        QFETCH(bool, animation);
        QFETCH(bool, manualControls);
        // The image is switched on first; with an empty file name no path is set at all.
        Project().SetUseBackgroundImage(true);
        if (!file.isEmpty()) {
            QVERIFY(Project().SetBackgroundPath(Shape(file.toUtf8().constData()).toStdString()));
        }
        Project().SetTransparencyMode(static_cast<TransparencyMode>(mode));
        // Called by hand because the host's NotifyAll passes nothing on to the page.
        Page().UpdateControls();
        QCOMPARE(Shows("Width"), true); // the stage width is always there
        QCOMPARE(Shows("Transparency"), dimensions);
        QCOMPARE(Shows("Frame rate"), true);
        QCOMPARE(Shows("Length in seconds"), animation);
        QCOMPARE(Shows("Play"), animation);
        QCOMPARE(Shows("Frame"), animation);
        QCOMPARE(Shows("Transparenct Color"), manualControls);
        QCOMPARE(Shows("Tolerance"), manualControls);
    }

    // While the flat colour is chosen, Browse is disabled. Clicking the image radio switches the
    // project to the background image at once.
    void theFlatColorShowsOnlyWithoutABackgroundImage() {
        QVERIFY(Shows("Flat background color"));
        QVERIFY(!Control("Browse")->isEnabled());
        Page().ImageRadio()->click();
        QVERIFY(Project().UsesBackgroundImage());
        // The page shows the change once the click is handled.
        QTRY_VERIFY(!Shows("Flat background color"));
        QVERIFY(Control("Browse")->isEnabled());
    }

    // Yes takes the GIF's frame count, frame rate and size into the project and the duration
    // field. The folder of the chosen file is remembered under Background/Path.
    void answeringYesTakesTheAnimationsTimingAndSize() {
        Page().ImageRadio()->click();
        prompts_->yesNoAnswers.push_back(true);
        Page().UseBackgroundFile(Shape("Puff.gif"));
        // Reading goes on after UseBackgroundFile returns, so the question and the values are
        // checked only once it has ended.
        QTRY_VERIFY(!Page().IsReadingBackground());
        QCOMPARE(prompts_->questions,
                 QStringList{
                     "Do you want the current project to use the same duration, frame rate and dimension as "
                     "the background animation?"});
        QVERIFY(Project().BackgroundFrameCount() > 1);
        QCOMPARE(Project().DurationFrames(), Project().BackgroundFrameCount());
        QCOMPARE(Project().FrameRate(), Project().BackgroundFrameRate());
        QCOMPARE(Project().StageWidth(), Project().BackgroundWidth());
        QCOMPARE(Project().StageHeight(), Project().BackgroundHeight());
        QCOMPARE(Page().DurationField()->text(), QString::number(Project().BackgroundFrameCount()));
        QCOMPARE(host_->Settings().GetString("Background", "Path", ""),
                 FolderOf(Shape("Puff.gif").toStdString()));
    }

    // The AVI format is given its own width of 123. After answering No, the stage width is 300,
    // and the AVI width follows it to 300.
    void answeringNoKeepsTheStageButSyncsThePublishSizes() {
        Page().ImageRadio()->click();
        Project().EditPublish([&](CPublishSettings& publish) {
            publish.SetUseProjectSize(PublishFormat::Avi, false);
            publish.SetWidth(PublishFormat::Avi, 123);
        });
        prompts_->yesNoAnswers.push_back(false);
        Page().UseBackgroundFile(Shape("Flame.bmp"));
        QTRY_VERIFY(!Page().IsReadingBackground());
        QCOMPARE(prompts_->questions,
                 QStringList{
                     "Do you want the current project to use the same dimension as the background image?"});
        QCOMPARE(Project().StageWidth(), 300);
        QCOMPARE(Project().PublishSettings().Find(PublishFormat::Avi)->size.width, 300);
    }

    void anUnreadablePictureKeepsTheOldBackground() {
        Page().ImageRadio()->click();
        QVERIFY(Project().SetBackgroundPath(Shape("Flame.bmp").toStdString()));
        // The temporary folder lives to the end of the test, past the read that goes on after
        // UseBackgroundFile returns.
        CTempFolder folder;
        QFile bad(QString::fromStdString(folder.File("broken.png")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        // A file holding plain text is not a picture. While it is read, the reading note shows and
        // the old path stays; after the failure, one error is reported and Flame.bmp is still the
        // path.
        Page().UseBackgroundFile(bad.fileName());
        // The old background stays while the file is read, and after it failed.
        QCOMPARE(QString::fromStdString(Project().BackgroundPath()), Shape("Flame.bmp"));
        QVERIFY(Page().ReadingNote()->isVisibleTo(&Page()));
        QTRY_VERIFY(!Page().IsReadingBackground());
        QCOMPARE(prompts_->errors.size(), 1);
        QCOMPARE(QString::fromStdString(Project().BackgroundPath()), Shape("Flame.bmp"));
    }
};

QTEST_MAIN(CWorkspacePageTest)
#include "WorkspacePageTest.moc"
