#pragma once
// What the print preview shows: the page (1..page count) and the zoom. Zoom is a fraction of
// the real size on the screen (1.0 = 100 %); the track bar sets it to position x 2 %, with a
// small minimum instead of nothing.
#include <QSizeF>

class PreviewState {
public:
    static constexpr int kTrackMax = 100;
    static constexpr int kTrackStart = kTrackMax / 3;  // 66 %
    static constexpr double kMinZoom = 0.02;
    static constexpr double kBorderPx = 10;  // space around the page in the preview area

    PreviewState(int pageCount, QSizeF paperMm, double screenDpi = 96);

    int pageCount() const { return pageCount_; }
    int page() const { return page_; }
    // Pages outside 1..page count are ignored; true when the page changed.
    bool goToPage(int page);
    bool firstPage() { return goToPage(1); }
    bool priorPage() { return goToPage(page_ - 1); }
    bool nextPage() { return goToPage(page_ + 1); }
    bool lastPage() { return goToPage(pageCount_); }

    double zoom() const { return zoom_; }
    int zoomPercent() const;
    int trackPosition() const { return track_; }
    void setTrackPosition(int position);
    // Zoom so that the page height (width) fits the visible area of the given pixel size.
    void fitHeight(QSizeF viewportPx);
    void fitWidth(QSizeF viewportPx);
    void actualSize();

    double pxPerMm() const { return screenDpi_ / 25.4 * zoom_; }
    QSizeF pageSizePx() const { return paper_ * pxPerMm(); }

private:
    void setZoom(double zoom);

    int pageCount_;
    QSizeF paper_;
    double screenDpi_;
    int page_ = 1;
    int track_ = kTrackStart;
    double zoom_ = kTrackStart * 0.02;
};
