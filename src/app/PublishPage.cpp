#include "app/PublishPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/AfterPublishAction.h"
#include "app/AviFormatPage.h"
#include "app/GifFormatPage.h"
#include "app/ImageFormatPage.h"
#include "app/MovieFormatPage.h"
#include "app/PublishDialog.h"
#include "app/PublishPrompts.h"
#include "app/UserPrompts.h"
#include "app/VideoFormatPage.h"
#include "project/EffectProject.h"
#include "publish/DurationCheck.h"
#include "publish/OutputFormats.h"

namespace {

// The formats in the order the page offers them.
std::vector<const SOutputFormat*> OfferedFormats() {
    std::vector<const SOutputFormat*> offered;
    for (const SOutputFormat& format : OutputFormats()) {
        offered.push_back(&format);
    }
    std::sort(offered.begin(), offered.end(),
              [](const SOutputFormat* a, const SOutputFormat* b) { return a->pagePlace < b->pagePlace; });
    return offered;
}

CFormatPage* MakeFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                            const SOutputFormat& format, QWidget* parent) {
    switch (format.format) {
    case PublishFormat::Avi:
        return new CAviFormatPage(host, prompts, publishPrompts, format, parent);
    case PublishFormat::Swf:
    case PublishFormat::Flv:
        return new CVideoFormatPage(host, prompts, publishPrompts, format, parent);
    case PublishFormat::ImageFiles:
        return new CImageFormatPage(host, prompts, publishPrompts, format, parent);
    case PublishFormat::GifAnimation:
        return new CGifFormatPage(host, prompts, publishPrompts, format, parent);
    default:
        if (format.movie) {
            return new CMovieFormatPage(host, prompts, publishPrompts, format, parent);
        }
        return new CFormatPage(host, prompts, publishPrompts, format, parent);
    }
}

} // namespace

CPublishPage::CPublishPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts* publishPrompts,
                           QWidget* parent)
    : CWorkflowPage(host, "Publish", parent), prompts_(prompts), publishPrompts_(publishPrompts) {
    if (publishPrompts_ == nullptr) {
        ownPublishPrompts_ = std::make_unique<CPublishPrompts>(this);
        publishPrompts_ = ownPublishPrompts_.get();
    }
    auto* choices = new QGroupBox("Output format", this);
    settingsGroup_ = new QGroupBox("Publish settings", this);
    pages_ = new QStackedWidget(settingsGroup_);
    auto* settingsLayout = new QVBoxLayout(settingsGroup_);
    settingsLayout->setContentsMargins(15, 19, 5, 5);
    settingsLayout->addWidget(pages_);
    CreateFormatEntries(choices, pages_);
    publish_ = new QPushButton("Publish", this);
    publish_->setDefault(true);
    connect(publish_, &QPushButton::clicked, this, &CPublishPage::Publish);

    auto* left = new QVBoxLayout;
    left->addWidget(choices);
    left->addStretch(1);
    left->addWidget(publish_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(settingsGroup_, 1);
}

CPublishPage::~CPublishPage() = default;

void CPublishPage::CreateFormatEntries(QWidget* choices, QStackedWidget* pages) {
    auto* layout = new QVBoxLayout(choices);
    for (const SOutputFormat* format : OfferedFormats()) {
        auto* choice = new QRadioButton(format->choiceText, choices);
        layout->addWidget(choice);
        CFormatPage* page = MakeFormatPage(Host(), prompts_, *publishPrompts_, *format, pages);
        pages->addWidget(page);
        entries_.push_back({format->format, choice, page});
        // The state, not the click: a screen reader checks a radio button without clicking it.
        connect(choice, &QRadioButton::toggled, this, [this, chosen = format->format](bool checked) {
            if (checked && chosen != Project().PublishSettings().ChosenFormat()) {
                ChooseFormat(chosen);
            }
        });
    }
}

CFormatPage* CPublishPage::FormatPage(PublishFormat format) const {
    for (const SFormatEntry& entry : entries_) {
        if (entry.format == format) {
            return entry.page;
        }
    }
    return nullptr;
}

QRadioButton* CPublishPage::FormatChoice(PublishFormat format) const {
    for (const SFormatEntry& entry : entries_) {
        if (entry.format == format) {
            return entry.choice;
        }
    }
    return nullptr;
}

CFormatPage* CPublishPage::ShownPage() const {
    return FormatPage(Project().PublishSettings().ChosenFormat());
}

void CPublishPage::ChooseFormat(PublishFormat format) {
    if (CFormatPage* page = ShownPage()) {
        page->Apply();
    }
    Project().EditPublish([&](CPublishSettings& publish) { publish.ChooseFormat(format); });
}

void CPublishPage::Apply() {
    if (CFormatPage* page = ShownPage()) {
        page->Apply();
    }
}

void CPublishPage::UpdateControls() {
    const PublishFormat current = Project().PublishSettings().ChosenFormat();
    for (const SFormatEntry& entry : entries_) {
        const bool shown = IsActive() && entry.format == current;
        if (shown != entry.page->IsActive()) {
            shown ? entry.page->OnActivate() : entry.page->OnDeactivate();
        }
        entry.choice->setChecked(entry.format == current);
        if (shown) {
            pages_->setCurrentWidget(entry.page);
        }
        entry.page->UpdateControls();
    }
    publish_->setEnabled(ShownPage() != nullptr);
}

void CPublishPage::OnActivate() {
    CWorkflowPage::OnActivate();
    UpdateControls();
}

void CPublishPage::OnDeactivate() {
    CWorkflowPage::OnDeactivate();
    UpdateControls();
}

void CPublishPage::Publish() {
    Host().NotifyAll(PageNotice::BeforeCommand);
    Commit();
    const SDurationCheck check = CheckPublishDuration(Project());
    if (check.verdict == SDurationCheck::Refuse) {
        prompts_.ShowError(QString::fromStdString(check.message));
        return;
    }
    if (check.verdict == SDurationCheck::Ask && !prompts_.AskYesNo(QString::fromStdString(check.message))) {
        return;
    }
    CPublishDialog dialog(Project(), prompts_, *publishPrompts_, window());
    if (dialog.Run() == CPublishJob::Completed) {
        RunAfterPublishAction(Project(), Host().Settings(), *publishPrompts_);
    }
}
