// The publish dialog and what follows a run: the layout around a small output, the captions and
// frames of a run, "Abort" answered both ways, a run that fails, the after-publish action with its
// stored choice, and the "Publish is completed" and Preferences dialogs.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "ScriptedPrompts.h"
#include "ScriptedPublishPrompts.h"
#include "TestDocumentHost.h"
#include "app/AfterPublishAction.h"
#include "app/PreferencesDialog.h"
#include "app/PublishCompletedDialog.h"
#include "app/PublishDialog.h"
#include "publish/Vp6Codec.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

// Registering PublishFormat lets QTest::addColumn and QFETCH carry it in data rows.
Q_DECLARE_METATYPE(PublishFormat)

class CPublishDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CTestDocumentHost> host_;
    // The tests set yesNoAnswers to script the answers, then read back the questions and errors
    // the code under test produced.
    std::unique_ptr<CScriptedPrompts> prompts_;
    // The tests script file choices and the completed-dialog answer here, and read back notices,
    // opened paths and dialog counts.
    std::unique_ptr<CScriptedPublishPrompts> publishPrompts_;
    std::unique_ptr<CTempFolder> folder_;
    // These are the progress-bar captions seen during a run, in order. init clears them for each
    // test.
    QStringList captions_;

    // The project and the settings both come from the host, so what the dialogs store can be read
    // back through Settings().
    CEffectProject& Project() { return host_->Project(); }
    const CSettingsStore& Settings() { return host_->Settings(); }
    // A small SWF run of `frames` frames into the test's folder.
    void SmallRun(int frames) {
        Project().SetStageWidth(50);
        Project().SetStageHeight(40);
        Project().SetDuration(frames);
        Project().SyncPublishSizes(true);
        Project().EditPublish([&](CPublishSettings& publish) {
            publish.ChooseFormat(PublishFormat::Swf);
            publish.SetCreateHtml(PublishFormat::Swf, false);
            publish.SetOutputPath(folder_->File("Movie"));
        });
    }
    // Runs the dialog; `whenExporting` runs once when the caption of that frame shows.
    CPublishJob::Outcome Publish(CPublishDialog& dialog, const QString& abortAt = {}) {
        // The dialog is the connection's context, so the lambda stops firing when the dialog is
        // destroyed. Each value change appends the caption shown at that moment.
        connect(dialog.ProgressBar(), &QProgressBar::valueChanged, &dialog, [this, &dialog, abortAt] {
            captions_ << dialog.ProgressBar()->format();
            // An empty abortAt never aborts. Otherwise Abort is clicked when the caption equals
            // abortAt exactly.
            if (!abortAt.isEmpty() && dialog.ProgressBar()->format() == abortAt) {
                dialog.AbortButton()->click();
            }
        });
        // Run returns only when the run ends, so the captions and any abort happen while it runs.
        return dialog.Run();
    }

private slots:
    // Every test gets a new host, new scripted prompts and a new temporary folder, so settings and
    // outputs never carry over.
    void init() {
        host_ = std::make_unique<CTestDocumentHost>();
        prompts_ = std::make_unique<CScriptedPrompts>();
        publishPrompts_ = std::make_unique<CScriptedPublishPrompts>();
        folder_ = std::make_unique<CTempFolder>();
        captions_.clear();
    }
    void cleanup() {
        host_.reset();
        folder_.reset();
    }

    void aSmallOutputSitsCentredInTheSmallestDialog() {
        SmallRun(1);
        CPublishDialog dialog(Project(), *prompts_, *publishPrompts_);
        // 320 x 375 is the dialog's size for a 50 x 40 output.
        QCOMPARE(dialog.size(), QSize(320, 375));
        // The frame view is centred horizontally: (320 - 50) / 2 = 135.
        QCOMPARE(dialog.FrameView()->geometry(), QRect(135, 150, 50, 40));
        const QRect abort = dialog.AbortButton()->geometry();
        // QRect::right() and bottom() are the last pixel, hence the + 1. Abort ends 10 pixels from
        // the dialog's right edge and 5 from its bottom.
        QCOMPARE(abort.right() + 1, 320 - 10);
        QCOMPARE(abort.bottom() + 1, 375 - 5);
        const QRect bar = dialog.ProgressBar()->geometry();
        // The progress bar ends 5 pixels left of Abort and 7 from the dialog's bottom.
        QCOMPARE(bar.right() + 1, abort.left() - 5);
        QCOMPARE(bar.bottom() + 1, 375 - 7);
    }

    void aLargeOutputIsShownSmallerToFitTheScreen() {
        SmallRun(1);
        Project().EditPublish([&](CPublishSettings& publish) {
            // With project size and aspect both off, the 4000 x 3000 output can be set on its own.
            publish.SetUseProjectSize(PublishFormat::Swf, false);
            publish.SetKeepAspect(PublishFormat::Swf, false);
            publish.SetWidth(PublishFormat::Swf, 4000);
            publish.SetHeight(PublishFormat::Swf, 3000);
        });
        CPublishDialog dialog(Project(), *prompts_, *publishPrompts_);
        // This is the screen's available area, so the dialog must fit within it.
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY(dialog.width() <= room.width() && dialog.height() <= room.height());
        const QSize view = dialog.FrameView()->size();
        QVERIFY(view.width() < 4000);
        // The shrunken view keeps 4:3; for example, a width of 800 needs a height of 600.
        QCOMPARE(view.width() * 3 / 4, view.height());
    }

    void aRunShowsEveryFrameAndItsCaption() {
        SmallRun(12);
        CPublishDialog dialog(Project(), *prompts_, *publishPrompts_);
        QCOMPARE(Publish(dialog), CPublishJob::Completed);
        // Captions count frames from 0 over the duration, so 12 frames run from 0/12 to 11/12.
        QCOMPARE(captions_.first(), QString("Exporting frame 0/12..."));
        QCOMPARE(captions_.last(), QString("Exporting frame 11/12..."));
        // The last frame is shown at the full 50 x 40 output size.
        QCOMPARE(dialog.FrameView()->pixmap().size(), QSize(50, 40));
        QVERIFY(prompts_->errors.isEmpty() && publishPrompts_->notices.isEmpty());
        // More than 100 bytes shows a movie was actually written.
        QVERIFY(ReadFileBytes(folder_->File("Movie.swf")).size() > 100);
    }

    void aLoopIsPrebuiltFirst() {
        SmallRun(240);
        // Looping mode makes a pre-build step the run's first caption, before any frame is
        // exported.
        Project().SetEffectMode(EffectMode::Looping);
        CPublishDialog dialog(Project(), *prompts_, *publishPrompts_);
        QCOMPARE(Publish(dialog), CPublishJob::Completed);
        QCOMPARE(captions_.first(), QString("Pre-building effect loop..."));
        QCOMPARE(captions_.last(), QString("Exporting frame 239/240..."));
    }

    void abortAsksAndStopsOnlyOnYes_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No goes on") << false;
        QTest::newRow("Yes stops") << true;
    }
    void abortAsksAndStopsOnlyOnYes() {
        QFETCH(bool, yes);
        // Long enough that the run is still going when the question is answered.
        SmallRun(1000);
        // This is the single scripted answer to the cancel question.
        prompts_->yesNoAnswers = {yes};
        CPublishDialog dialog(Project(), *prompts_, *publishPrompts_);
        // Abort is clicked when frame 3's caption shows, well before frame 999.
        const CPublishJob::Outcome outcome = Publish(dialog, "Exporting frame 3/1000...");
        QCOMPARE(prompts_->questions, QStringList{"Cancel the publish process?"});
        QCOMPARE(outcome, yes ? CPublishJob::Cancelled : CPublishJob::Completed);
        // Only a run that went on reaches the caption of the last frame.
        QCOMPARE(captions_.last() == "Exporting frame 999/1000...", !yes);
        // The cancel notice names the output file and says it was left as it was.
        QCOMPARE(publishPrompts_->notices,
                 yes ? QStringList{"Publishing was cancelled; " +
                                   QString::fromStdString(folder_->File("Movie.swf")) + " was left as it was"}
                     : QStringList{});
        // A cancelled run leaves no file of its own; one that went on wrote the whole movie.
        QCOMPARE(ReadFileBytes(folder_->File("Movie.swf")).empty(), yes);
    }

    void aRunThatCannotWriteNamesTheFile_data() {
        QTest::addColumn<PublishFormat>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("firstLine");
        // The SWF row's first line is empty, and every text starts with an empty string, so for
        // SWF only the path is checked.
        QTest::newRow("SWF") << PublishFormat::Swf << "Movie.swf"
                             << "";
        QTest::newRow("AVI") << PublishFormat::Avi << "Movie.avi"
                             << "Failed to initialize AVI encoder!";
    }
    void aRunThatCannotWriteNamesTheFile() {
        QFETCH(PublishFormat, format);
        QFETCH(QString, file);
        QFETCH(QString, firstLine);
        SmallRun(3);
        Project().EditPublish([&](CPublishSettings& publish) {
            publish.ChooseFormat(format);
            // deleted-folder is never created inside folder_, so no output can be written there.
            publish.SetOutputPath(folder_->File("deleted-folder/Movie"));
        });
        CPublishDialog dialog(Project(), *prompts_, *publishPrompts_);
        QCOMPARE(Publish(dialog), CPublishJob::Failed);
        QCOMPARE(prompts_->errors.size(), 1);
        const QString error = prompts_->errors.first();
        // The error must name the folder joined with the format's file name, for example
        // <folder>/deleted-folder/Movie.avi.
        QVERIFY2(error.contains(QString::fromStdString(folder_->File("deleted-folder/")) + file),
                 qPrintable(error));
        QVERIFY2(error.startsWith(firstLine), qPrintable(error));
        QVERIFY(publishPrompts_->notices.isEmpty());
    }

    void aStoredFlash8IsRefusedWithoutACompressor() {
        SmallRun(3);
        // A stored codec that needs the compressor is refused at run time with
        // kVp6PublishRefusedText.
        Project().EditPublish([&](CPublishSettings& publish) { publish.SetVideoCodec(VideoCodec::Flash8); });
        CPublishDialog dialog(Project(), *prompts_, *publishPrompts_);
        QCOMPARE(Publish(dialog), CPublishJob::Failed);
        QCOMPARE(prompts_->errors.size(), 1);
        QVERIFY2(prompts_->errors.first().contains(kVp6PublishRefusedText),
                 qPrintable(prompts_->errors.first()));
    }

    // In these rows, action 2 opens the result, 1 opens its folder, and 0 and the unknown 7 open
    // nothing. A page is opened only where HTML is on and the format has one; image files open
    // their first numbered picture.
    void theActionOpensTheResultOrItsFolder_data() {
        QTest::addColumn<PublishFormat>("format");
        QTest::addColumn<bool>("html");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("opened");
        QTest::newRow("SWF with its page") << PublishFormat::Swf << true << 2 << "out/clip.html";
        QTest::newRow("SWF alone") << PublishFormat::Swf << false << 2 << "out/clip.swf";
        QTest::newRow("FLV") << PublishFormat::Flv << true << 2 << "out/clip.flv";
        QTest::newRow("AVI") << PublishFormat::Avi << false << 2 << "out/clip.avi";
        QTest::newRow("GIF") << PublishFormat::GifAnimation << false << 2 << "out/clip.gif";
        QTest::newRow("WebM with its page") << PublishFormat::WebM << true << 2 << "out/clip.html";
        QTest::newRow("MOV, which has no page") << PublishFormat::Mov << true << 2 << "out/clip.mov";
        QTest::newRow("images: the first picture")
            << PublishFormat::ImageFiles << false << 2 << "frames/Movie-00000.png";
        QTest::newRow("folder of a movie") << PublishFormat::Avi << false << 1 << "out";
        QTest::newRow("folder of pictures") << PublishFormat::ImageFiles << false << 1 << "frames";
        QTest::newRow("do nothing") << PublishFormat::Swf << false << 0 << "";
        QTest::newRow("an unknown action") << PublishFormat::Swf << false << 7 << "";
    }
    void theActionOpensTheResultOrItsFolder() {
        QFETCH(PublishFormat, format);
        QFETCH(bool, html);
        QFETCH(int, action);
        QFETCH(QString, opened);
        Project().EditPublish([&](CPublishSettings& publish) {
            publish.ChooseFormat(format);
            publish.SetCreateHtml(format, html);
            // The ".old" extension is replaced by the format's own: out/clip.old opens as
            // out/clip.swf or out/clip.html.
            publish.SetOutputPath(folder_->File("out/clip.old"));
            // Image files are written to this folder instead of beside the output path.
            publish.SetOutputFolder(folder_->File("frames"));
        });
        Settings().WriteInt("AfterPublishAction", "Action", action);
        // A remembered action runs without the completed dialog, as completedDialogs == 0
        // confirms.
        Settings().WriteInt("AfterPublishAction", "RememberAction", 1);
        RunAfterPublishAction(Project(), Settings(), *publishPrompts_);
        QCOMPARE(publishPrompts_->completedDialogs, 0);
        QCOMPARE(publishPrompts_->opened,
                 opened.isEmpty() ? QStringList{}
                                  : QStringList{QString::fromStdString(folder_->File(opened.toStdString()))});
    }

    void theCompletedDialogIsAskedUntilRemembered_data() {
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("opened");
        QTest::newRow("Close acts") << true << 1;
        QTest::newRow("Escape does nothing") << false << 0;
    }
    // No action is remembered here, so the completed dialog is shown. The scripted answer either
    // closes it, which acts, or escapes it, which opens nothing.
    void theCompletedDialogIsAskedUntilRemembered() {
        QFETCH(bool, close);
        Project().EditPublish([&](CPublishSettings& publish) {
            publish.ChooseFormat(PublishFormat::Swf);
            publish.SetOutputPath(folder_->File("clip"));
        });
        publishPrompts_->closeCompletedDialog = close;
        RunAfterPublishAction(Project(), Settings(), *publishPrompts_);
        QCOMPARE(publishPrompts_->completedDialogs, 1);
        QTEST(int(publishPrompts_->opened.size()), "opened");
    }

    void theCompletedDialogStoresItsChoicesHoweverItCloses_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close") << false;
        QTest::newRow("Escape") << true;
    }
    void theCompletedDialogStoresItsChoicesHoweverItCloses() {
        QFETCH(bool, escape);
        CPublishCompletedDialog dialog(Settings());
        QCOMPARE(dialog.windowTitle(), QString("Publish is completed"));
        QCOMPARE(dialog.ActionChoice()->currentText(), QString("Preview result"));
        QVERIFY(!dialog.RememberBox()->isChecked());
        // Index 1 is picked with Remember checked. Both choices must be stored whether the dialog
        // is accepted or rejected.
        dialog.ActionChoice()->setCurrentIndex(1);
        dialog.RememberBox()->setChecked(true);
        // singleShot(0) fires once exec's event loop runs, so the key or button click reaches the
        // modal dialog. findChild takes the first QPushButton it finds.
        QTimer::singleShot(0, &dialog, [&dialog, escape] {
            if (escape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.findChild<QPushButton*>()->click();
            }
        });
        QCOMPARE(dialog.exec(), escape ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QCOMPARE(Settings().GetInt("AfterPublishAction", "Action", -1), 1);
        QCOMPARE(Settings().GetInt("AfterPublishAction", "RememberAction", -1), 1);
    }

    void preferencesStoreOnlyOnOk_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void preferencesStoreOnlyOnOk() {
        QFETCH(bool, ok);
        // A stored Action of 0 shows as "Do nothing".
        Settings().WriteInt("AfterPublishAction", "Action", 0);
        CPreferencesDialog dialog(Settings());
        QCOMPARE(dialog.ActionChoice()->currentText(), QString("Do nothing"));
        // Ask starts checked; the click below clears it, which OK stores as RememberAction 1.
        QVERIFY(dialog.AskBox()->isChecked());
        dialog.ActionChoice()->setCurrentIndex(2);
        dialog.AskBox()->click();
        // accept and reject are called directly, without exec. On Cancel nothing is written, so
        // Action stays 0 and RememberAction reads as the default -1.
        ok ? dialog.accept() : dialog.reject();
        QCOMPARE(Settings().GetInt("AfterPublishAction", "Action", -1), ok ? 2 : 0);
        QCOMPARE(Settings().GetInt("AfterPublishAction", "RememberAction", -1), ok ? 1 : -1);
    }
};

// QTEST_MAIN supplies main with the application object the widgets need.
QTEST_MAIN(CPublishDialogTest)
#include "PublishDialogTest.moc"
