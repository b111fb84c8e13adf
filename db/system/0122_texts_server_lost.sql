-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('irashiba.kapcsolat', 'Megszakadt a kapcsolat az adatbázis-kiszolgálóval, semmi sem változott. A beírt adatok megmaradnak: próbálja újra, amikor a kiszolgáló ismét elérhető.|%s');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('irashiba.kapcsolat', 'The connection to the database server was lost; nothing was changed. What was typed is kept: try again when the server is back.|%s');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('irashiba.kapcsolat', 'Conexiunea cu serverul bazei de date s-a întrerupt; nu s-a modificat nimic. Datele introduse se păstrează: încercaţi din nou când serverul este iar disponibil.|%s');
