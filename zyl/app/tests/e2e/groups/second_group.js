// The group after failing_group.js: it must never run.
print("SECOND GROUP RAN");
app.Exit();
