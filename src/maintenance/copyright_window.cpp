#include "maintenance/copyright_window.h"

#include <QDesktopServices>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The product's picture: its name on the program's green.
QPixmap productPicture() {
    QPixmap pixmap(120, 120);
    // A new pixmap has undefined content, so it is filled before anything is drawn on it.
    pixmap.fill(QColor(64, 150, 80));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // Sized in pixels, because the picture is a fixed 120 by 120: two characters of 36 pixels take
    // about 72 across and fit at any screen resolution.
    font.setPixelSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("青禾"));
    return pixmap;
}

QLabel* linkLine(QWidget* parent, const QString& caption, const QString& href, const QString& text) {
    // The address and the shown text are escaped, but the caption goes in as it is and must
    // therefore be free of markup characters.
    auto* label = new QLabel(caption + QStringLiteral("<a href=\"") + href.toHtmlEscaped() + QStringLiteral("\">") +
                                 text.toHtmlEscaped() + QStringLiteral("</a>"),
                             parent);
    label->setTextFormat(Qt::RichText);
    // With external links on, QLabel would open the address itself and not emit linkActivated, so
    // the handler below would not run.
    label->setOpenExternalLinks(false);
    // The parent is the connection's context object, which ends the connection when the dialog is
    // destroyed.
    QObject::connect(label, &QLabel::linkActivated, parent, [](const QString& link) { TbqxxForm::openContact(link); });
    return label;
}

}  // namespace

// The publisher's addresses are product data; these reserved example names are replaced by
// the publisher's own.
QString TbqxxForm::webAddress() { return QStringLiteral("https://www.qinghe.example.com"); }
QString TbqxxForm::mailAddress() { return QStringLiteral("service@qinghe.example.com"); }

QString TbqxxForm::agreementText() {
    return QStringLiteral(
        "青禾物业管理系统用户许可协议\n\n"
        "1、本软件的著作权归青禾软件所有，受著作权法及有关国际条约保护。\n"
        "2、用户可在本单位内部安装和使用本软件，不得出租、转售或以其他方式向第三方提供本软件。\n"
        "3、用户不得对本软件进行反向工程、反编译或反汇编。\n"
        "4、用户应妥善保管数据库文件并定期备份。因计算机故障、误操作等原因造成的数据损失，由用户自行承担。\n"
        "5、安装或使用本软件，即表示您同意本协议的全部条款。");
}

// Returns false when the desktop could not open the link; the click handler ignores that result.
bool TbqxxForm::openContact(const QString& link) { return QDesktopServices::openUrl(QUrl(link)); }

TbqxxForm::TbqxxForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TbqxxForm"));
    setWindowTitle(QStringLiteral("版权信息"));
    // Removes the question-mark button that Windows can put in a dialog's title bar, and keeps the
    // other flags.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* picture = new QLabel(this);
    picture->setPixmap(productPicture());

    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(QStringLiteral("青禾物业管理系统"), this);
    QFont f = name->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    name->setFont(f);
    texts->addWidget(name);
    texts->addWidget(new QLabel(QStringLiteral("出品：青禾软件"), this));
    texts->addWidget(linkLine(this, QStringLiteral("网址："), webAddress(), webAddress()));
    // The mailto scheme is only in the target, so that a click starts a mail program while the
    // reader sees the bare address.
    texts->addWidget(linkLine(this, QStringLiteral("邮箱："), QStringLiteral("mailto:") + mailAddress(), mailAddress()));
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* agreement = new QPlainTextEdit(agreementText(), this);
    agreement->setObjectName(QStringLiteral("Memo_xy"));
    agreement->setReadOnly(true);
    // The size is fixed, so a longer agreement scrolls instead of enlarging the dialog.
    agreement->setFixedSize(460, 180);

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("Button_gb"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(agreement);
    layout->addWidget(close, 0, Qt::AlignRight);
    // The dialog follows its contents' size and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
