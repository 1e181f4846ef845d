/*
 * Holds the captions and rows for one template and turns them into pages, kept in memory or
 * streamed to a PDF. The setters change only this form's own copy of the template and its caption
 * map, which the engine gets together with the current row source. Forms chained through next_
 * come out as one printout: the pages of the chain are counted first, then each section is laid
 * out knowing how many pages precede it. Row sources, datasets and following forms are borrowed,
 * so they must outlive the last rendering, and the chain must not loop.
 */
#include "reports/report_form.h"

#include "reports/pavo_preview.h"

#include <algorithm>
#include "reports/report_templates.h"
#include "storage/dataset.h"
#include "storage/errors.h"

namespace report {

ReportForm::ReportForm(const QString& className) : tpl_(report::reportTemplate(className)) {}

ReportForm::~ReportForm() = default;

void ReportForm::setDataset(const Dataset* dataset) {
    datasetRows_ = dataset ? std::make_unique<DatasetRows>(*dataset) : nullptr;
    rows_ = datasetRows_.get();
}

void ReportForm::setRows(const RowSource* rows) {
    datasetRows_.reset();
    rows_ = rows;
}

void ReportForm::setCaption(const QString& key, const QString& text) {
    if (!tpl_.caption(key))
        throw AppError(QStringLiteral("报表“%1”没有标签“%2”！").arg(tpl_.windowCaption, key));
    captions_[key] = text;
}

void ReportForm::setRecordCount(int count) { setCaptionValue(kRecordCountKey, QString::number(count)); }

void ReportForm::setCaptionValue(const QString& key, const QString& value) {
    const Element* e = tpl_.caption(key);
    if (!e) throw AppError(QStringLiteral("报表“%1”没有标签“%2”！").arg(tpl_.windowCaption, key));
    // Builds on the template's text, not on the caption set before, so repeated calls replace the
    // value: 5 and then 7 after "记录数：" gives "记录数：7".
    captions_[key] = e->text + value;
}

QString ReportForm::captionText(const QString& key) const {
    const auto it = captions_.find(key);
    if (it != captions_.end()) return it->second;
    const Element* e = tpl_.caption(key);
    return e ? e->text : QString();
}

void ReportForm::setColumn(int column, const QString& caption, const QString& field) {
    bool found = false;
    for (Element& e : tpl_.columnHeader.elements)
        if (e.column == column && e.kind == ElementKind::Label) {
            e.text = caption;
            found = true;
        }
    for (Element& e : tpl_.detail.elements)
        if (e.column == column && e.kind == ElementKind::Field) {
            // Replaces the whole list, so the template's alternative field names are no longer
            // tried. A Sum in the summary band keeps its own field.
            e.fields = QStringList{field};
            found = true;
        }
    // A header or a field alone is enough. The column is 0-based, so the message adds 1.
    if (!found)
        throw AppError(QStringLiteral("报表“%1”没有第%2列！").arg(tpl_.windowCaption).arg(column + 1));
}

int ReportForm::countPages() const { return report::countPages(tpl_, captions_, rows_); }

// The pages of the whole printout, so that each section's numbers count every page before it.
int ReportForm::printoutPages() const {
    int total = 0;
    for (const ReportForm* form = this; form; form = form->next_) total += form->countPages();
    return total;
}

RenderedReport ReportForm::render() const {
    if (!next_) return renderReport(tpl_, captions_, rows_);
    const int total = printoutPages();
    RenderedReport out = renderReport(tpl_, captions_, rows_, {0, total});
    for (const ReportForm* form = next_; form; form = form->next_) {
        // With sections of 3 and 2 pages the first is numbered from {0, 5} and the second from {3,
        // 5}.
        const RenderedReport more = renderReport(form->tpl_, form->captions_, form->rows_, {out.pageCount(), total});
        // The section's fonts join this report's list; its items point at them anew.
        std::vector<quint8> fontOf;
        // For fonts A, B here and B, C in the section, fontOf becomes 1, 2 and the joined list A,
        // B, C.
        for (const FontSpec& f : more.fonts) {
            auto it = std::find(out.fonts.begin(), out.fonts.end(), f);
            if (it == out.fonts.end()) it = out.fonts.insert(out.fonts.end(), f);
            fontOf.push_back(quint8(it - out.fonts.begin()));
        }
        for (Page page : more.pages) {
            for (DrawItem& item : page)
                if (item.kind == DrawItem::Kind::Text) item.font = fontOf.at(item.font);
            out.pages.push_back(std::move(page));
        }
    }
    return out;
}

void ReportForm::preview(QWidget* parent) const { TPavoPreview::showReport(render(), parent); }

QString ReportForm::exportPdf(const QString& path, ReportCounts* counts) const {
    PdfStream pdf(path);
    const PageSink sink = [&pdf](const RenderedReport& layout, const Page& page) { pdf.addPage(layout, page); };
    ReportCounts total;
    // A total of 0 makes the engine number a lone report by itself, which saves the extra counting
    // pass.
    const int pages = next_ ? printoutPages() : 0;
    for (const ReportForm* form = this; form; form = form->next_) {
        const ReportCounts section =
            streamReport(form->tpl_, form->captions_, form->rows_, sink, {total.pages, pages});
        if (form == this) total.rows = section.rows;  // as render(): the rows of this report
        total.pages += section.pages;
    }
    // Filled before finish(), so the caller gets the counts even when the file could not be
    // written.
    if (counts) *counts = total;
    return pdf.finish();
}

std::unique_ptr<ReportForm> makeReportForm(const QString& className) {
    if (!hasReportTemplate(className)) return nullptr;
    return std::make_unique<ReportForm>(className);
}

}  // namespace report
