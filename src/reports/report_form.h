#pragma once
// A report form: one template with the captions and data its last caller set. Callers set every
// run-time caption and, where the template's dataset is not fixed, the data, then preview; the
// preview call returns when the preview window has been closed.
#include "reports/report_engine.h"
#include "reports/row_source.h"

#include <QString>

#include <memory>

class Dataset;
class QWidget;

namespace report {

class ReportForm {
public:
    explicit ReportForm(const QString& className);  // throws AppError for an unknown name
    virtual ~ReportForm();
    ReportForm(const ReportForm&) = delete;
    ReportForm& operator=(const ReportForm&) = delete;

    const ReportTemplate& reportTemplate() const { return tpl_; }
    const QString& className() const { return tpl_.className; }
    const QString& windowCaption() const { return tpl_.windowCaption; }
    // The dataset of the data module the template prints when the caller sets none.
    const QString& datasetName() const { return tpl_.datasetName; }

    // The rows to print: the dataset's visible rows, or any row source. Not owned; null clears.
    void setDataset(const Dataset* dataset);
    void setRows(const RowSource* rows);
    const RowSource* rows() const { return rows_; }

    // Sets a run-time caption's whole text; throws AppError for a key the template lacks.
    void setCaption(const QString& key, const QString& text);
    // Sets the caption to its template text (its fixed prefix, e.g. "打印日期：") + value.
    void setCaptionValue(const QString& key, const QString& value);
    QString captionText(const QString& key) const;
    // "记录数：" followed by the number of rows listed.
    void setRecordCount(int count);
    // The printed title of a list report.
    void setTitle(const QString& title) { setCaption(kTitleKey, title); }
    // Retitles and rebinds one column (0-based) of a list report.
    void setColumn(int column, const QString& caption, const QString& field);

    // Another report whose pages follow this one's (a separate section of the same print). Not
    // owned; null clears.
    // The page numbers of every section count the pages of the whole printout.
    void setFollowedBy(const ReportForm* next) { next_ = next; }
    // The pages of this report alone, without its following sections.
    int countPages() const;

    RenderedReport render() const;
    // Renders and shows the preview window; returns when it has been closed.
    void preview(QWidget* parent = nullptr) const;
    // Renders straight to a PDF file, page by page without keeping the pages; empty text on
    // success, else the message. counts, when given, gets what render() would count.
    QString exportPdf(const QString& path, ReportCounts* counts = nullptr) const;

private:
    int printoutPages() const;

    ReportTemplate tpl_;
    Captions captions_;
    const RowSource* rows_ = nullptr;
    std::unique_ptr<DatasetRows> datasetRows_;
    const ReportForm* next_ = nullptr;
};

// A report form of any class name; nullptr for an unknown name.
std::unique_ptr<ReportForm> makeReportForm(const QString& className);

}  // namespace report

// The report forms of the program, by class name, each declared by the folder whose layout it is
// (reports/report_templates.h): `registerOwn`, the folder's register function, runs before the
// layout is looked up.
#define QH_REPORT_FORM_OF(Name, registerOwn) \
    class Name final : public report::ReportForm { \
    public: \
        Name() : report::ReportForm((registerOwn(), QStringLiteral(#Name))) {} \
    };
