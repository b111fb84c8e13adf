-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('meres.imgtarolas', 'A fotó nem tárolható, a kamera mappájában maradt: %s|%s');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('meres.imgtarolas', 'A photo cannot be stored and stays in the camera folder: %s|%s');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('meres.imgtarolas', 'O fotografie nu poate fi stocată şi rămâne în dosarul camerei: %s|%s');
