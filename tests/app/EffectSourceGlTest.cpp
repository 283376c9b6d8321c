// The Effect Source page with its preview drawing: a key color that matches nothing in the source
// is named on the page instead of leaving an empty preview unexplained, and the particle count.

#include <QLabel>
#include <QtTest>

#include "ScriptedPrompts.h"
#include "TestDocumentHost.h"
#include "app/ColorSwatch.h"
#include "app/EffectSourcePage.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "engine/ParticleEffect.h"

class CEffectSourceGlTest : public QObject {
    Q_OBJECT

private slots:
    void aKeyColorThatMatchesNothingIsNamed() {
        CTestDocumentHost host;
        CScriptedPrompts prompts;
        CEffectSourcePage page(host, prompts);
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.OnActivate();
        page.Pane().View().Pause();
        CParticleEffect& effect = *host.Project().CurrentEditableEffect();
        const ColorRef logo = effect.KeyColor();
        auto* swatch = page.findChild<CColorSwatch*>();
        QVERIFY(!page.SectionNote()->isVisibleTo(&page));

        // The run builds the mask away from the window; the note follows the frame it shows.
        swatch->SetColor(MakeColorRef(0, 255, 0));
        page.Commit();
        QTRY_VERIFY_WITH_TIMEOUT(page.SectionNote()->isVisibleTo(&page), 30000);
        QVERIFY(page.SectionNote()->text().startsWith("No pixel of the source matches"));

        swatch->SetColor(logo);
        page.Commit();
        QTRY_VERIFY_WITH_TIMEOUT(!page.SectionNote()->isVisibleTo(&page), 30000);
        page.Pane().View().Seek(10);
        QTRY_VERIFY_WITH_TIMEOUT(page.Pane().View().IsSettled(), 30000);
        QVERIFY(page.Pane().View().ParticleCount() > 0);
        QCOMPARE(page.Pane().ParticleCountLabel()->text(),
                 QString("PC: %1").arg(page.Pane().View().ParticleCount()));
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CEffectSourceGlTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EffectSourceGlTest.moc"
