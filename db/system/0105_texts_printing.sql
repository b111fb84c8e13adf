-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('nyomtatashiba', 'A nyomtatás nem sikerült:|%s');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('nyomtatashiba', 'Printing failed:|%s');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('nyomtatashiba', 'Tipărirea nu a reuşit:|%s');
