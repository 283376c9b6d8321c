// The Publish page: the format choices, the size rules of the format pages (use the project's
// size, keep its aspect, AVI's rounding, the JPEG floor), the backgrounds, "Flash 8" without a
// compressor, the AVI compressor's compatibility, the Browse flows, the duration checks before a
// run, and the names every control gives assistive technology.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "PageControls.h"
#include "ScriptedPrompts.h"
#include "ScriptedPublishPrompts.h"
#include "TestDocumentHost.h"
#include "app/AviCodecDialog.h"
#include "app/AviFormatPage.h"
#include "app/FormatPage.h"
#include "app/PublishPage.h"
#include "app/VideoFormatPage.h"
#include "base/Paths.h"
#include "project/PublishSettings.h"
#include "publish/AviCodecs.h"
#include "publish/Vp6Codec.h"
#include "support/TempFolder.h"

// Registering PublishFormat lets data rows carry it.
Q_DECLARE_METATYPE(PublishFormat)

class CPublishPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CTestDocumentHost> host_;
    // The tests script yes/no answers here and read back the errors and questions shown.
    std::unique_ptr<CScriptedPrompts> prompts_;
    std::unique_ptr<CScriptedPublishPrompts> publishPrompts_;
    // The page is built from the host and both prompt objects, so it must be destroyed before
    // them; cleanup resets it first.
    std::unique_ptr<CPublishPage> page_;

    CEffectProject& Project() { return host_->Project(); }
    CPublishPage& Page() { return *page_; }
    // This follows the project's chosen format, so after Choose it returns the page that is shown.
    CFormatPage& Shown() { return *Page().FormatPage(Project().PublishSettings().ChosenFormat()); }
    // Clicks the format's radio button, lets the pages follow, and checks the project took the
    // format. A failed QVERIFY or QCOMPARE returns from Choose only; the failure is still
    // recorded.
    void Choose(PublishFormat format) {
        QRadioButton* choice = Page().FormatChoice(format);
        QVERIFY(choice != nullptr);
        ClickAndFollow(choice);
        QCOMPARE(Project().PublishSettings().ChosenFormat(), format);
    }
    // The shown format page's control with that name.
    template <typename T = QWidget> T* Control(const QString& name) { return NamedControl<T>(Shown(), name); }
    bool Shows(const QString& name) { return ShowsControl(Shown(), name); }

private slots:
    // The stage is 300 x 200 and the publish sizes are synced to it. ClearModified comes before
    // the page is built, so later IsModified checks see only the test's own edits.
    void init() {
        host_ = std::make_unique<CTestDocumentHost>();
        prompts_ = std::make_unique<CScriptedPrompts>();
        publishPrompts_ = std::make_unique<CScriptedPublishPrompts>();
        Project().SetStageWidth(300);
        Project().SetStageHeight(200);
        Project().SyncPublishSizes(true);
        Project().ClearModified();
        page_ = std::make_unique<CPublishPage>(*host_, *prompts_, publishPrompts_.get());
        Page().OnActivate();
    }
    // The page goes before the host it was built from.
    void cleanup() {
        page_.reset();
        host_.reset();
    }

    // A screen reader checks a radio button or toggles a check box through its action, with no
    // click: the page follows the state all the same.
    void choicesFollowTheStateAScreenReaderSets() {
        // Toggles through the accessibility action interface, with no mouse click, then lets the
        // pages catch up with the new state.
        const auto toggle = [](QAbstractButton* button) {
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
            QVERIFY(access != nullptr && access->actionInterface() != nullptr);
            access->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            LetPagesFollow();
        };
        toggle(Page().FormatChoice(PublishFormat::Swf));
        QCOMPARE(Project().PublishSettings().ChosenFormat(), PublishFormat::Swf);
        QVERIFY(Page().FormatPage(PublishFormat::Swf)->IsActive());
        // The flag is read before the toggle, so the check holds whatever its default is.
        const bool useProjectSize = Project().PublishSettings().Find(PublishFormat::Swf)->size.useProjectSize;
        toggle(Control<QCheckBox>("Use current project dimension"));
        QCOMPARE(Project().PublishSettings().Find(PublishFormat::Swf)->size.useProjectSize, !useProjectSize);
        const bool html = Project().PublishSettings().Video(PublishFormat::Swf).createHtml;
        toggle(Control<QCheckBox>("Create HTML file"));
        QCOMPARE(Project().PublishSettings().Video(PublishFormat::Swf).createHtml, !html);
    }

    // The format pages share one grid: the size fields stand in the same place and keep their
    // width whatever the format or the background.
    void theSizeFieldsStayPutAcrossFormatsAndBackgrounds() {
        // The page must be shown at a fixed size for the layout to give real geometry.
        Page().resize(700, 450);
        Page().show();
        QRect first;
        for (PublishFormat format : {PublishFormat::Avi, PublishFormat::ImageFiles, PublishFormat::Swf,
                                     PublishFormat::Flv, PublishFormat::WebM}) {
            Choose(format);
            // Formats that take transparency offer 3 backgrounds and the others 2. The loop index
            // is cast to PublishBackground.
            for (int background = 0; background < (FormatTakesTransparent(format) ? 3 : 2); ++background) {
                Project().EditPublish([&](CPublishSettings& publish) {
                    publish.SetBackground(format, static_cast<PublishBackground>(background));
                });
                LetPagesFollow();
                auto* width = Control<QSpinBox>("Width");
                // The Width field's top-left is mapped into page coordinates and combined with its
                // size. Every format and background must give the same rectangle as the first one
                // seen.
                const QRect placed(width->mapTo(&Page(), QPoint(0, 0)), width->size());
                if (first.isNull()) {
                    first = placed;
                }
                QCOMPARE(placed, first);
            }
        }
        Page().hide();
    }

    void everyFormatHasAChoiceAndOnlyItsPageIsActive() {
        // All eight formats are listed with the exact text of their radio button.
        const QList<QPair<PublishFormat, QString>> choices = {
            {PublishFormat::Avi, "Publish as AVI (Importable to Flash)"},
            {PublishFormat::ImageFiles, "Publish as image files"},
            {PublishFormat::Swf, "Publish as SWF file"},
            {PublishFormat::Flv, "Publish as FLV file"},
            {PublishFormat::GifAnimation, "Publish as GIF animation"},
            {PublishFormat::WebM, "Publish as WebM movie"},
            {PublishFormat::Mp4, "Publish as MP4 movie"},
            {PublishFormat::Mov, "Publish as MOV movie"},
        };
        for (const auto& [format, text] : choices) {
            QCOMPARE(Page().FormatChoice(format)->text(), text);
            Choose(format);
            // Only the chosen format's page is active and only its button is checked.
            for (const auto& [other, ignored] : choices) {
                QCOMPARE(Page().FormatPage(other)->IsActive(), other == format);
                QCOMPARE(Page().FormatChoice(other)->isChecked(), other == format);
            }
        }
        // After OnDeactivate, not even the chosen format's page stays active.
        Page().OnDeactivate();
        QVERIFY(!Shown().IsActive());
    }

    void theSizeFieldsFollowTheTwoFlags_data() {
        QTest::addColumn<PublishFormat>("format");
        QTest::addColumn<bool>("useProjectSize");
        QTest::addColumn<bool>("keepAspect");
        QTest::addColumn<bool>("widthEnabled");
        QTest::addColumn<bool>("heightEnabled");
        QTest::addColumn<bool>("keepAspectEnabled");
        // With project size on, width, height and keep-aspect are all disabled. With own size kept
        // in aspect, only width is enabled because height is derived. With own size and no aspect,
        // all three are enabled.
        QTest::newRow("AVI, project size") << PublishFormat::Avi << true << true << false << false << false;
        QTest::newRow("AVI, own size in aspect")
            << PublishFormat::Avi << false << true << true << false << true;
        QTest::newRow("SWF, own size") << PublishFormat::Swf << false << false << true << true << true;
        QTest::newRow("images, project size without aspect")
            << PublishFormat::ImageFiles << true << false << false << false << false;
        QTest::newRow("GIF, own size")
            << PublishFormat::GifAnimation << false << false << true << true << true;
    }
    void theSizeFieldsFollowTheTwoFlags() {
        QFETCH(PublishFormat, format);
        QFETCH(bool, useProjectSize);
        QFETCH(bool, keepAspect);
        Choose(format);
        // The AVI page's box carries a longer label, since it covers the frame rate too.
        auto* useBox =
            Control<QCheckBox>(format == PublishFormat::Avi ? "Use current project dimension and frame rate"
                                                            : "Use current project dimension");
        auto* keepBox = Control<QCheckBox>("Keep aspect ratio");
        QVERIFY(useBox != nullptr && keepBox != nullptr);
        // Both boxes start checked, so one click reaches each row's state, as the isChecked checks
        // below confirm.
        if (!useProjectSize) {
            ClickAndFollow(useBox);
        }
        if (!keepAspect) {
            // While project size is on, keep-aspect is disabled, so the use box is cleared,
            // keep-aspect is cleared, and the use box is set again.
            if (useProjectSize) {
                ClickAndFollow(useBox); // the box can be changed only while it is enabled
                ClickAndFollow(keepBox);
                ClickAndFollow(useBox);
            } else {
                ClickAndFollow(keepBox);
            }
        }
        QCOMPARE(useBox->isChecked(), useProjectSize);
        QCOMPARE(keepBox->isChecked(), keepAspect);
        QTEST(Control("Width")->isEnabled(), "widthEnabled");
        QTEST(Control("Height")->isEnabled(), "heightEnabled");
        QTEST(keepBox->isEnabled(), "keepAspectEnabled");
        // Project size shows the 300 x 200 stage set in init.
        if (useProjectSize) {
            QCOMPARE(Control<QSpinBox>("Width")->value(), 300);
            QCOMPARE(Control<QSpinBox>("Height")->value(), 200);
        }
        // The project is modified only when a click left a flag changed. The row with project size
        // and aspect clicks nothing; the images row clicks the use box twice but changes
        // keep-aspect.
        QVERIFY(Project().IsModified() == (!useProjectSize || !keepAspect));
    }

    void aWidthTypedInAspectGivesTheStoredSize_data() {
        QTest::addColumn<PublishFormat>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The height follows the width at 200/300 and is truncated. 600 gives 400; AVI rounds 601
        // to 604, which gives 402.67 and so 402; FLV lifts 3 to 10, which gives 6; images cap
        // 99999 at 10000, which gives 6666.
        QTest::newRow("SWF 600") << PublishFormat::Swf << "600" << 600 << 400;
        QTest::newRow("AVI 601 rounds to 604 and 402") << PublishFormat::Avi << "601" << 604 << 402;
        QTest::newRow("FLV below the smallest size") << PublishFormat::Flv << "3" << 10 << 6;
        QTest::newRow("images past the largest size")
            << PublishFormat::ImageFiles << "99999" << 10000 << 6666;
    }
    void aWidthTypedInAspectGivesTheStoredSize() {
        QFETCH(PublishFormat, format);
        QFETCH(QString, typed);
        QFETCH(int, width);
        QFETCH(int, height);
        Choose(format);
        // Unchecking project size enables the Width field for typing.
        Control<QCheckBox>(format == PublishFormat::Avi ? "Use current project dimension and frame rate"
                                                        : "Use current project dimension")
            ->click();
            LetPagesFollow();
        TypeInto(Control<QSpinBox>("Width"), typed);
        LetPagesFollow();
        QCOMPARE(Project().PublishWidth(), width);
        QCOMPARE(Project().PublishHeight(), height);
        QCOMPARE(Control<QSpinBox>("Width")->value(), width);
        QCOMPARE(Control<QSpinBox>("Height")->value(), height);
    }

    void aHeightOfItsOwnIsStoredWithoutAspect() {
        Choose(PublishFormat::Avi);
        Control<QCheckBox>("Use current project dimension and frame rate")->click();
        LetPagesFollow();
        Control<QCheckBox>("Keep aspect ratio")->click();
        LetPagesFollow();
        // With aspect off, AVI stores a typed 101 as 102 and leaves the width at the stage's 300.
        TypeInto(Control<QSpinBox>("Height"), "101");
        LetPagesFollow();
        QCOMPARE(Project().PublishSettings().Find(PublishFormat::Avi)->size.height, 102);
        QCOMPARE(Control<QSpinBox>("Height")->value(), 102);
        QCOMPARE(Project().PublishSettings().Find(PublishFormat::Avi)->size.width, 300);
    }

    void theJpegQualityGoesTo40ButStoresAtLeast50() {
        Choose(PublishFormat::ImageFiles);
        QVERIFY(!Shows("Quality"));
        // setCurrentIndex does not emit activated, so the signal a user's pick would send is
        // emitted by hand. Index 1 is JPEG, which adds the Quality field.
        Control<QComboBox>("Format")->setCurrentIndex(1);
        emit Control<QComboBox>("Format")->activated(1);
        LetPagesFollow();
        QCOMPARE(Project().PublishSettings().Image().imageFormat, ImageFormat::Jpeg);
        QVERIFY(Shows("Quality"));
        auto* quality = Control<QSpinBox>("Quality");
        QCOMPARE(quality->minimum(), 40);
        // The field lets 40 be typed, but 50 is stored and shown back.
        TypeInto(quality, "40");
        LetPagesFollow();
        QCOMPARE(Project().PublishSettings().Image().quality, 50);
        QCOMPARE(quality->value(), 50);
        // 77 is above the floor and is stored unchanged, with no LetPagesFollow needed.
        TypeInto(quality, "77");
        QCOMPARE(Project().PublishSettings().Image().quality, 77);
    }

    void theSwatchShowsOnlyForAFlatColor_data() {
        QTest::addColumn<PublishFormat>("format");
        QTest::addColumn<int>("choices");
        // Formats that keep alpha offer a third, transparent background.
        QTest::newRow("AVI keeps alpha") << PublishFormat::Avi << 3;
        QTest::newRow("SWF has none") << PublishFormat::Swf << 2;
        QTest::newRow("images keep alpha") << PublishFormat::ImageFiles << 3;
        QTest::newRow("WebM keeps alpha") << PublishFormat::WebM << 3;
        QTest::newRow("MP4 has none") << PublishFormat::Mp4 << 2;
    }
    void theSwatchShowsOnlyForAFlatColor() {
        QFETCH(PublishFormat, format);
        Choose(format);
        auto* background = Control<QComboBox>("Background");
        QTEST(background->count(), "choices");
        // The index equals the stored PublishBackground value. Index 0, the flat color, shows the
        // swatch; index 2, transparent, shows Alpha.
        for (int index = 0; index < background->count(); ++index) {
            background->setCurrentIndex(index);
            emit background->activated(index);
            LetPagesFollow();
            QCOMPARE(static_cast<int>(Project().PublishSettings().Background(format)), index);
            QCOMPARE(Shows("Background color"), index == 0);
            QCOMPARE(Shows("Alpha"), index == 2);
        }
    }

    // The alpha mode is one project setting, offered where the background is transparent.
    void theAlphaModeIsStoredForTransparentOutput() {
        Choose(PublishFormat::ImageFiles);
        auto* background = Control<QComboBox>("Background");
        background->setCurrentIndex(2);
        emit background->activated(2);
        LetPagesFollow();
        auto* alpha = Control<QComboBox>("Alpha");
        // The alpha mode starts as Straight.
        QCOMPARE(alpha->currentIndex(), static_cast<int>(AlphaMode::Straight));
        alpha->setCurrentIndex(static_cast<int>(AlphaMode::Premultiplied));
        emit alpha->activated(static_cast<int>(AlphaMode::Premultiplied));
        LetPagesFollow();
        QCOMPARE(Project().PublishSettings().Alpha(), AlphaMode::Premultiplied);
        QVERIFY(Project().IsModified());
        // The AVI page shows the same Premultiplied mode because alpha is one project setting, not
        // a per-format one.
        Choose(PublishFormat::Avi);
        QCOMPARE(Control<QComboBox>("Alpha")->currentIndex(), static_cast<int>(AlphaMode::Premultiplied));
    }

    void theGifPaletteSizeIsStored() {
        Choose(PublishFormat::GifAnimation);
        auto* colors = Control<QComboBox>("Colors");
        // The label shows 2 to the power colorBits; index 3 stores 4 bits, shown as "16 colors".
        QCOMPARE(colors->currentText(),
                 QString("%1 colors").arg(1 << Project().PublishSettings().Gif().colorBits));
        colors->setCurrentIndex(3);
        emit colors->activated(3);
        LetPagesFollow();
        QCOMPARE(Project().PublishSettings().Gif().colorBits, 4);
        QCOMPARE(colors->currentText(), QString("16 colors"));
    }

    void flash8IsRefusedWithoutACompressor() {
        // This test holds only where the compressor is absent.
        QVERIFY(!IsVp6Available());
        Choose(PublishFormat::Flv);
        auto* codec = Control<QComboBox>("Format");
        codec->setCurrentIndex(1);
        emit codec->activated(1);
        LetPagesFollow();
        // Picking the second codec without its compressor shows the missing-plugin error, opens
        // the plugin page, and puts the codec back to the first one.
        QCOMPARE(prompts_->errors, QStringList{kVp6PluginMissingText});
        QCOMPARE(publishPrompts_->webPages, QStringList{kVp6PluginPageAddress});
        QCOMPARE(Project().PublishSettings().GetVideoCodec(), VideoCodec::Sorenson);
        QCOMPARE(codec->currentText(), QString("Sorenson"));
    }

    void aCompressorMustTakeThePublishFrames_data() {
        QTest::addColumn<int>("background");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("message");
        // An empty message means the codec is accepted; otherwise that exact error is expected.
        const QString alphaText =
            "The choosen CODEC is not compatible to publish settings. It either does not "
            "support the publish dimension or it does not support alpha/transparency";
        const QString sizeText = "The choosen CODEC is not compatible to publish settings. It does not "
                                 "support the publish dimension.";
        QTest::newRow("transparent, no alpha")
            << int(PublishBackground::Transparent) << "MJPG" << 300 << alphaText;
        QTest::newRow("transparent, with alpha") << int(PublishBackground::Transparent) << "png" << 300 << "";
        QTest::newRow("flat, too wide") << int(PublishBackground::FlatColor) << "XVID" << 8200 << sizeText;
        QTest::newRow("flat, fits") << int(PublishBackground::FlatColor) << "MJPG" << 300 << "";
    }
    void aCompressorMustTakeThePublishFrames() {
        QFETCH(int, background);
        QFETCH(QString, codec);
        QFETCH(int, width);
        QFETCH(QString, message);
        const std::uint32_t code = *FourccFromText(codec.toStdString());
        // The test is skipped where the build cannot find this compressor.
        if (FindAviCompressor(code) == nullptr) {
            QSKIP("this libavcodec lacks the compressor");
        }
        Project().EditPublish([&](CPublishSettings& publish) {
            publish.SetBackground(PublishFormat::Avi, static_cast<PublishBackground>(background));
            publish.SetUseProjectSize(PublishFormat::Avi, false);
            publish.SetWidth(PublishFormat::Avi, width);
        });
        Choose(PublishFormat::Avi);
        // The scripted chooser returns this codec with quality 7500, key frame rate 12 and data
        // rate 300.
        publishPrompts_->codec = SAviCodecChoice{code, 7500, 12, 300};
        // ChangeCodec runs the chooser through publishPrompts_ and then checks the pick against
        // the background and the width.
        static_cast<CAviFormatPage&>(Shown()).ChangeCodec();
        LetPagesFollow();
        if (message.isEmpty()) {
            QVERIFY(prompts_->errors.isEmpty());
            QCOMPARE(Project().PublishSettings().Avi().codec, code);
            QCOMPARE(Project().PublishSettings().Avi().quality, 7500);
            QCOMPARE(Project().PublishSettings().Avi().keyFrameRate, 12);
            QCOMPARE(Project().PublishSettings().Avi().dataRate, 300);
            QCOMPARE(Control<QLineEdit>("Codec")->text(), QString::fromStdString(CodecDisplayName(code)));
        } else {
            // A refused codec leaves the stored codec, and the Codec field, at uncompressed.
            QCOMPARE(prompts_->errors, QStringList{message});
            QCOMPARE(Project().PublishSettings().Avi().codec, kUncompressedFourcc);
            QCOMPARE(Control<QLineEdit>("Codec")->text(), QString("<Uncompressed>"));
        }
    }

    void theChooserListsUncompressedFirstAndGivesItsSettings() {
        // The dialog is seeded with fourcc 0 and these settings. An unchanged dialog gives
        // uncompressed plus the same settings back.
        CAviCodecDialog dialog(SAviCodecChoice{0, 9000, 15, 10});
        QCOMPARE(dialog.windowTitle(), QString("Choose AVI CODEC"));
        QComboBox* compressors = dialog.CompressorChoice();
        QCOMPARE(compressors->itemText(0), QString("<Uncompressed> (keeps transparency)"));
        // The list holds exactly ListAviCodecs, with uncompressed first.
        QCOMPARE(compressors->count(), int(ListAviCodecs().size()));
        const SAviCodecChoice unchanged = dialog.Choice();
        QCOMPARE(unchanged.fourcc, kUncompressedFourcc);
        QCOMPARE(unchanged.quality, 9000);
        QCOMPARE(unchanged.keyFrameRate, 15);
        QCOMPARE(unchanged.dataRate, 10);
        // Picking the last item gives the last listed fourcc.
        compressors->setCurrentIndex(compressors->count() - 1);
        QCOMPARE(dialog.Choice().fourcc, ListAviCodecs().back().fourcc);
    }

    void browseStoresTheChosenFile_data() {
        QTest::addColumn<PublishFormat>("format");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("extension");
        QTest::newRow("AVI") << PublishFormat::Avi << "Windows Video Files (*.avi)"
                             << ".avi";
        QTest::newRow("SWF") << PublishFormat::Swf << "Macromedia Flash Files (*.swf)"
                             << ".swf";
        QTest::newRow("FLV") << PublishFormat::Flv << "Flash Video File (*.flv)"
                             << ".flv";
        QTest::newRow("GIF") << PublishFormat::GifAnimation << "GIF Animation Files (*.gif)"
                             << ".gif";
    }
    void browseStoresTheChosenFile() {
        QFETCH(PublishFormat, format);
        QFETCH(QString, filter);
        QFETCH(QString, extension);
        CTempFolder folder;
        Project().EditPublish(
            [&](CPublishSettings& publish) { publish.SetOutputPath(folder.File("before.old/Movie")); });
        Choose(format);
        publishPrompts_->chosenPaths = {QString::fromStdString(folder.File("clip.mine"))};
        Control<QPushButton>("Browse")->click();
        LetPagesFollow();
        QCOMPARE(publishPrompts_->filters, QStringList{filter});
        QCOMPARE(publishPrompts_->chooserStarts,
                 QStringList{QString::fromStdString(folder.File("before.old/Movie")) + extension});
        // The chosen path is stored as picked, while the field shows it with the format's
        // extension, clip.mine becoming clip.avi. The path is also kept in the host settings.
        QCOMPARE(Project().PublishSettings().OutputPath(), folder.File("clip.mine"));
        QCOMPARE(Control<QLineEdit>("Output file")->text(),
                 QString::fromStdString(folder.File("clip")) + extension);
        QCOMPARE(QString::fromStdString(host_->Settings().GetString("PublishOutputPath", "Path", "")),
                 QString::fromStdString(folder.File("clip.mine")));
        // chosenPaths held one entry, so this second Browse gets none and is treated as cancelled.
        Control<QPushButton>("Browse")->click(); // cancelled: nothing changes
        LetPagesFollow();
        QCOMPARE(Project().PublishSettings().OutputPath(), folder.File("clip.mine"));
    }

    void browseTakesOnlyAnExistingFolder() {
        CTempFolder folder;
        // The dots in the folder name check that a folder is taken whole, not cut at an extension.
        const std::string dotted = folder.File("frames.v1.2");
        QVERIFY(QDir().mkpath(QString::fromStdString(dotted)));
        Choose(PublishFormat::ImageFiles);
        // The first Browse takes the existing dotted folder. The second offers a folder that does
        // not exist: it is refused, and the chooser started from the dotted folder.
        publishPrompts_->chosenPaths = {QString::fromStdString(dotted),
                                        QString::fromStdString(folder.File("gone"))};
        Control<QPushButton>("Browse")->click();
        LetPagesFollow();
        QCOMPARE(Project().PublishSettings().OutputFolder(), dotted);
        QCOMPARE(Control<QLineEdit>("Output folder")->text(), QString::fromStdString(dotted));
        QCOMPARE(host_->Settings().GetString("PublishOutputFolder", "Path", ""), dotted);
        Control<QPushButton>("Browse")->click();
        LetPagesFollow();
        QCOMPARE(Project().PublishSettings().OutputFolder(), dotted);
        QCOMPARE(publishPrompts_->chooserStarts.last(), QString::fromStdString(dotted));
    }

    void theNameAndTheSeparateAlphaAreStored() {
        Choose(PublishFormat::ImageFiles);
        auto* name = Control<QLineEdit>("Name");
        const auto type = [name](const QString& text) { TypeInto(name, text); };
        type("Sparks");
        QCOMPARE(Project().PublishSettings().MovieName(), std::string("Sparks"));
        // All three bad names are refused and the field goes back to "Sparks", but only two of
        // them raise an error.
        for (const QString bad : {"../Sparks", "a\\b", ""}) {
            type(bad);
            QCOMPARE(Project().PublishSettings().MovieName(), std::string("Sparks"));
            QCOMPARE(name->text(), QString("Sparks"));
        }
        QCOMPARE(prompts_->errors.size(), 2);
        Control<QCheckBox>("Save alpha as a seperate BMP file")->click();
        LetPagesFollow();
        QVERIFY(Project().PublishSettings().Image().saveAlphaSeparately);
    }

    void theDurationIsCheckedBeforeARun_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("asked");
        // A duration of 2 is too short in both rows. Looping is refused with an error; Ending
        // asks, and the scripted No stops the run.
        QTest::newRow("looping too short is refused") << int(EffectMode::Looping) << false;
        QTest::newRow("ending too short asks; No stops") << int(EffectMode::Ending) << true;
    }
    void theDurationIsCheckedBeforeARun() {
        QFETCH(int, mode);
        QFETCH(bool, asked);
        Project().SetEffectMode(static_cast<EffectMode>(mode));
        Project().SetDuration(2);
        Project().ClearModified();
        CTempFolder folder;
        Project().EditPublish(
            [&](CPublishSettings& publish) { publish.SetOutputPath(folder.File("Movie")); });
        Project().ClearModified();
        prompts_->yesNoAnswers = {false};
        Page().Publish();
        QCOMPARE(prompts_->questions.size(), asked ? 1 : 0);
        QCOMPARE(prompts_->errors.size(), asked ? 0 : 1);
        const QString message = asked ? prompts_->questions.value(0) : prompts_->errors.value(0);
        QVERIFY2(message.contains("You can adjust the project duration at workspace tab"),
                 qPrintable(message));
        // An empty folder shows nothing was written before the check stopped the run.
        QVERIFY(QDir(QString::fromStdString(folder.Path())).isEmpty());
        QCOMPARE(publishPrompts_->completedDialogs, 0);
    }

    void onlyAFinishedRunAsksWhatToDoNext_data() {
        QTest::addColumn<QString>("outputFolder");
        QTest::addColumn<int>("completedDialogs");
        // An empty name writes into the folder itself. "deleted" is never created, so that run
        // fails with one error and no completed dialog.
        QTest::newRow("finished") << "" << 1;
        QTest::newRow("the folder was deleted") << "deleted" << 0;
    }
    void onlyAFinishedRunAsksWhatToDoNext() {
        QFETCH(QString, outputFolder);
        QFETCH(int, completedDialogs);
        CTempFolder folder;
        Project().SetEffectMode(EffectMode::Intro);
        Project().SetDuration(3);
        Project().EditPublish([&](CPublishSettings& publish) {
            publish.SetOutputPath(JoinPath(JoinPath(folder.Path(), outputFolder.toStdString()), "Movie"));
        });
        Choose(PublishFormat::Flv);
        // The click runs the whole publish. Each finished run shows one completed dialog, which
        // opens one result.
        Page().PublishButton()->click();
        QCOMPARE(prompts_->errors.size(), 1 - completedDialogs);
        QCOMPARE(publishPrompts_->completedDialogs, completedDialogs);
        QCOMPARE(publishPrompts_->opened.size(), completedDialogs);
    }

    void everyControlIsNamed() {
        // Every spin box, combo box, line edit or button on each format page must have an
        // accessible name or a text property. The edit parts inside spin and combo boxes are
        // skipped.
        for (CFormatPage* page : Page().findChildren<CFormatPage*>()) {
            for (QWidget* control : page->findChildren<QWidget*>()) {
                const bool input = qobject_cast<QAbstractSpinBox*>(control) ||
                                   qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control) ||
                                   qobject_cast<QAbstractButton*>(control);
                const bool inner = qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
                                   qobject_cast<QComboBox*>(control->parentWidget());
                if (input && !inner) {
                    const QString name = control->accessibleName().isEmpty()
                                             ? control->property("text").toString()
                                             : control->accessibleName();
                    QVERIFY2(!name.isEmpty(),
                             qPrintable(page->Title() + ": " + control->metaObject()->className()));
                }
            }
        }
    }
};

// QTEST_MAIN supplies main with the application object the widgets need.
QTEST_MAIN(CPublishPageTest)
#include "PublishPageTest.moc"
