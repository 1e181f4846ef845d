/*
 * Keeps the page in range and the zoom and track bar in step: moving the bar sets the zoom, while
 * fitting or actual size sets the zoom and moves the bar to the nearest step.
 */
#include "reports/preview_state.h"

#include <algorithm>
#include <cmath>

PreviewState::PreviewState(int pageCount, QSizeF paperMm, double screenDpi)
    : pageCount_(std::max(1, pageCount)), paper_(paperMm), screenDpi_(screenDpi > 0 ? screenDpi : 96) {}

bool PreviewState::goToPage(int page) {
    if (page < 1 || page > pageCount_ || page == page_) return false;
    page_ = page;
    return true;
}

int PreviewState::zoomPercent() const { return int(std::lround(zoom_ * 100)); }

void PreviewState::setTrackPosition(int position) {
    track_ = std::clamp(position, 0, kTrackMax);
    zoom_ = std::max(track_ * 0.02, kMinZoom);
}

void PreviewState::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, kMinZoom, kTrackMax * 0.02);
    // Only the track is rounded; the zoom stays exact, so a fitted page really fits.
    track_ = std::clamp(int(std::lround(zoom_ / 0.02)), 0, kTrackMax);
}

void PreviewState::fitHeight(QSizeF viewportPx) {
    const double full = paper_.height() * screenDpi_ / 25.4;
    // Paper 297 mm high at 96 dpi is about 1122.5 px; a viewport of 800 px leaves 780, giving zoom
    // 0.695 and track 35.
    if (full > 0) setZoom((viewportPx.height() - 2 * kBorderPx) / full);
}

void PreviewState::fitWidth(QSizeF viewportPx) {
    const double full = paper_.width() * screenDpi_ / 25.4;
    if (full > 0) setZoom((viewportPx.width() - 2 * kBorderPx) / full);
}

void PreviewState::actualSize() { setZoom(1.0); }
