/*
 * Makes one table turn down chosen writes and later lifts that again, with a trigger in the syntax
 * of whichever engine the connection is on. The two functions pair by name: allowWritesAgain drops
 * what refuseWrites created, which on the server is a function as well as the trigger.
 */
#include "refused_write.h"

#include "storage/connection.h"

void refuseWrites(Connection& conn, const QString& name, const QString& event, const QString& table,
                  const QString& condition) {
    if (!conn.isServer()) {
        const QString when = condition.isEmpty() ? QString() : QStringLiteral(" when ") + condition;
        conn.exec(QStringLiteral("create trigger [%1] before %2 on [%3]%4 begin select raise(abort, 'refused'); end")
                      .arg(name, event, table, when));
        return;
    }
    // The server's trigger calls a function, whose body is a quoted text: its field names are
    // quoted and its quotes doubled here.
    QString test = condition.isEmpty() ? QStringLiteral("true") : condition;
    // The condition ends up inside a single-quoted function body, so new.[a]='x' becomes
    // new."a"=''x''.
    test.replace(QLatin1Char('['), QLatin1Char('"')).replace(QLatin1Char(']'), QLatin1Char('"'));
    test.replace(QLatin1Char('\''), QStringLiteral("''"));
    // A before trigger that returns null skips the row silently, and new is null for a delete, so
    // old is returned there.
    const QString result = event == QLatin1String("delete") ? QStringLiteral("old") : QStringLiteral("new");
    conn.exec(QStringLiteral("create function \"%1\"() returns trigger language plpgsql as 'begin "
                             "if %2 then raise exception ''refused'' using errcode = ''23000''; end if; "
                             "return %3; end'")
                  .arg(name, test, result));
    conn.exec(QStringLiteral("create trigger \"%1\" before %2 on \"%3\" for each row execute function \"%1\"()")
                  .arg(name, event, table));
}

void allowWritesAgain(Connection& conn, const QString& name, const QString& table) {
    if (!conn.isServer()) {
        conn.exec(QStringLiteral("drop trigger [%1]").arg(name));
        return;
    }
    conn.exec(QStringLiteral("drop trigger \"%1\" on \"%2\"").arg(name, table));
    // The trigger depends on the function, so the function can go only after it.
    conn.exec(QStringLiteral("drop function \"%1\"()").arg(name));
}
