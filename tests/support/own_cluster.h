#pragma once
// A database server cluster of a test's own (tests/support/pg_cluster.sh), for the tests that
// restart or stop the server in the middle of their work: the cluster the other tests share must
// stay up for them. Started by the constructor, removed by the destructor.
#include <QString>

class OwnTestCluster {
public:
    // Reached through a socket in its folder; with `tcp` also on a port of 127.0.0.1 (no SSL).
    // With `passwords` every login needs one (scram-sha-256); conninfo() gives the superuser's.
    explicit OwnTestCluster(bool tcp = false, bool passwords = false);
    // A streaming standby of `primary` (socket only), started at once.
    struct StandbyOf {
        const OwnTestCluster& primary;
    };
    explicit OwnTestCluster(StandbyOf standby);
    ~OwnTestCluster();
    OwnTestCluster(const OwnTestCluster&) = delete;
    OwnTestCluster& operator=(const OwnTestCluster&) = delete;

    // The superuser's connection string of a database on it, through the socket or the network.
    QString conninfo(const QString& dbname) const;
    // Another role's, through the socket.
    QString conninfoAs(const QString& dbname, const QString& user, const QString& password) const;
    QString tcpConninfo(const QString& dbname) const;
    // Makes a database of that name holding the delivered schema and rows.
    void createDelivered(const QString& dbname) const;

    void restart() const;  // every session ends, the server is back when it returns
    void down() const;     // the server stops; up() starts it again
    void up() const;
    void promote() const;  // a standby becomes a primary
    const QString& socketFolder() const { return dir_; }

private:
    void run(const char* action, const QString& primary = QString()) const;
    static QString newFolder();
    QString dir_;
    int port_ = 5432;
    bool tcp_ = false;
    QString password_;
};
