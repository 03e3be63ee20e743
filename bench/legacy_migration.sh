#!/usr/bin/env bash
# The legacy migration of a generated predecessor database (2,000 resumes, 20,000 sections,
# 50,000 chat messages) through qv-invoke: the command's wall time (target: at most 10 s) and its
# peak memory as a multiple of the legacy database's size (target: at most 4 x).
set -euo pipefail

invoke=${1:?usage: legacy_migration.sh PATH-TO-qv-invoke}
work=$(mktemp -d /tmp/qv-legacy-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
app="$work/data/com.quorvane.desktop"
mkdir -p "$app/data"
legacy="$app/data/brisel.db"

sqlite3 "$legacy" <<'SQL'
CREATE TABLE resumes(id TEXT PRIMARY KEY, title TEXT, template TEXT, theme_config TEXT,
  language TEXT, created_at INTEGER, updated_at INTEGER);
CREATE TABLE resume_sections(id TEXT PRIMARY KEY, resume_id TEXT, type TEXT, title TEXT,
  sort_order INTEGER, visible INTEGER, content TEXT, created_at INTEGER, updated_at INTEGER);
CREATE TABLE chat_sessions(id TEXT PRIMARY KEY, resume_id TEXT, title TEXT, created_at INTEGER,
  updated_at INTEGER);
CREATE TABLE chat_messages(id TEXT PRIMARY KEY, session_id TEXT, role TEXT, content TEXT,
  metadata TEXT, created_at INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO resumes SELECT 'r' || i, 'Resume ' || i, 'classic', '{"color":"#123456"}', 'zh',
  1700000000 + i, 1700000000 + i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO resume_sections SELECT 's' || i, 'r' || (1 + i % 2000), 'experience', 'Section ' || i,
  i % 10, 1, '{"items":[{"title":"Engineer","description":"' || hex(randomblob(120)) || '"}]}',
  1700000000, 1700000000 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO chat_sessions SELECT 'c' || i, 'r' || i, 'Chat ' || i, 1700000000, 1700000000 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)
INSERT INTO chat_messages SELECT 'm' || i, 'c' || (1 + i % 2000), 'assistant',
  'Message ' || hex(randomblob(60)), '{"tokens":12}', 1700000000 + i FROM n;
SQL

bytes=$(stat -c %s "$legacy")
XDG_DATA_HOME="$work/data" HOME="$work" /usr/bin/time -f '%e %M' -o "$work/time" \
  "$invoke" execute_importer_migration '{}' >"$work/reply.json"
grep -q '"state":"success","summary":"Imported 2000 documents' "$work/reply.json" || {
  echo "[bench] legacy migration did not succeed: $(head -c 600 "$work/reply.json")"
  exit 1
}
read -r seconds peak_kb <"$work/time"
python3 - "$seconds" "$peak_kb" "$bytes" <<'PY'
import sys
seconds, peak_kb, size = float(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
print(f"legacy migration of {size / 1e6:.1f} MB: {seconds:.2f} s (target <= 10 s), "
      f"peak memory {peak_kb * 1024 / size:.2f} x the database (target <= 4 x)")
PY
