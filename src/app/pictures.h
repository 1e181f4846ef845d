#pragma once
// The program's pictures, drawn here so that nothing is shipped from elsewhere: the splash,
// the banner, the navigation bar (plain and with each group pressed), the page buttons, the
// toolbar icons, the due-fee alert and the application icon.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace pictures {

inline constexpr int kNavigationWidth = 186;
inline constexpr int kNavigationHeight = 440;
inline constexpr int kPageButtonWidth = 162;
inline constexpr int kPageButtonHeight = 50;

QPixmap splash();                          // 520 x 320
QPixmap navigationBar(int pressedPage);    // -1: nothing pressed; 0-4: that group pressed
QPixmap pageButton(const QString& caption, int page);  // 162 x 50, the caption in the picture
QPixmap bannerBackground(int width, int height);
QIcon toolIcon(const QString& command);    // 32 x 32
QIcon moreIcon();                          // 16 x 32, white "»" of the toolbar's overflow menu
QPixmap dueFeeAlert();                     // 40 x 40
QIcon applicationIcon();
QPixmap leafLogo(int size);

// The captions of the navigation groups, in page order.
QString navigationCaption(int page);

}  // namespace pictures
