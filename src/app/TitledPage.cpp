/*
 * A placeholder workflow page that shows only a greyed, centred, word-wrapped text under its
 * title.
 */
#include "app/TitledPage.h"

#include <QLabel>
#include <QVBoxLayout>

CTitledPage::CTitledPage(CDocumentHost& host, const QString& title, const QString& purpose, QWidget* parent)
    : CWorkflowPage(host, title, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(purpose, this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setEnabled(false);
    layout->addWidget(text);
}
