#pragma once
// The other sessions on the server's database, which a restore must wait out.
class Connection;

// How many other client sessions are connected to the same database on the server.
int otherServerSessions(Connection& conn);
