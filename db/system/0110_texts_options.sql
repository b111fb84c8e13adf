-- Interface texts: rows that are new or changed in db/texts.tsv.
-- Made by the text_migrations tool; released lines are never edited.

-- TLANGHU
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.logohiba', 'A(z) %s kép nem olvasható be: %s|Válasszon BMP, PNG vagy JPEG képet; a logó nem változott.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.logonincs', 'a fájl nem létezik');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.logoszuro', 'Képek');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.optegesz', 'A(z) %s paraméter értéke egész szám: „%s” nem az.|Semmi sem változott.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.opthossz', 'A(z) %s paraméter értéke legfeljebb %s karakter lehet.|Semmi sem változott.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.optnemwin1250', 'A(z) „%s” szövegben olyan karakter van (%s), amelyet az adatbázis nem tud tárolni.|Semmi sem változott.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.optonoff', 'A(z) %s paraméter kapcsoló: értéke 0, 1, true vagy false lehet, „%s” nem.|Semmi sem változott.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.opttizedes', 'A(z) %s paraméter értéke szám (tizedesvesszővel vagy -ponttal): „%s” nem az.|Semmi sem változott.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.sghossz', 'A hossz egy 0-nál nagyobb egész szám: „%s” nem az.|A definíciók nem lettek elmentve.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.sgnevures', 'A(z) %s. sor mezőjének nincs neve; a név az angol ábécé kisbetűiből áll.|A definíciók nem lettek elmentve.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('fmain.sgtulhosszu', 'A(z) %s mező definíciója 1000 karakternél hosszabb; rövidítse a választékot.|A definíciók nem lettek elmentve.');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('foptedit.btncancel', 'Mégsem');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('foptedit.caption', 'Paraméter módosítása');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('foptedit.fajl', 'Fájl kiválasztása');
UPDATE OR INSERT INTO TLANGHU (KOD, NEV) VALUES ('foptedit.mappa', 'Mappa kiválasztása');

-- TLANGEN
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.logohiba', 'The picture %s cannot be read: %s|Choose a BMP, PNG or JPEG picture; the logo has not changed.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.logonincs', 'the file does not exist');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.logoszuro', 'Pictures');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.optegesz', 'The parameter %s takes a whole number; "%s" is not one.|Nothing has changed.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.opthossz', 'The value of the parameter %s can be at most %s characters long.|Nothing has changed.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.optnemwin1250', 'The text "%s" holds a character (%s) that the database cannot store.|Nothing has changed.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.optonoff', 'The parameter %s is a switch: its value is 0, 1, true or false, not "%s".|Nothing has changed.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.opttizedes', 'The parameter %s takes a number (with a decimal point or comma); "%s" is not one.|Nothing has changed.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.sghossz', 'The length is a whole number above 0; "%s" is not one.|The definitions have not been saved.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.sgnevures', 'The field in row %s has no name; a name is made of the letters a to z.|The definitions have not been saved.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('fmain.sgtulhosszu', 'The definition of the field %s is longer than 1000 characters; shorten its values.|The definitions have not been saved.');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('foptedit.btncancel', 'Cancel');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('foptedit.caption', 'Change parameter');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('foptedit.fajl', 'Choose a file');
UPDATE OR INSERT INTO TLANGEN (KOD, NEV) VALUES ('foptedit.mappa', 'Choose a folder');

-- TLANGRO
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.logohiba', 'Imaginea %s nu poate fi citită: %s|Alegeţi o imagine BMP, PNG sau JPEG; logo-ul nu s-a schimbat.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.logonincs', 'fişierul nu există');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.logoszuro', 'Imagini');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.optegesz', 'Parametrul %s are ca valoare un număr întreg; „%s” nu este.|Nu s-a modificat nimic.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.opthossz', 'Valoarea parametrului %s poate avea cel mult %s caractere.|Nu s-a modificat nimic.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.optnemwin1250', 'Textul „%s” conţine un caracter (%s) pe care baza de date nu îl poate stoca.|Nu s-a modificat nimic.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.optonoff', 'Parametrul %s este un comutator: valoarea lui este 0, 1, true sau false, nu „%s”.|Nu s-a modificat nimic.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.opttizedes', 'Parametrul %s are ca valoare un număr (cu virgulă sau punct zecimal); „%s” nu este.|Nu s-a modificat nimic.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.sghossz', 'Lungimea este un număr întreg mai mare decât 0; „%s” nu este.|Definiţiile nu au fost salvate.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.sgnevures', 'Câmpul din rândul %s nu are nume; numele este format din literele a–z.|Definiţiile nu au fost salvate.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('fmain.sgtulhosszu', 'Definiţia câmpului %s depăşeşte 1000 de caractere; scurtaţi valorile.|Definiţiile nu au fost salvate.');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('foptedit.btncancel', 'Anulare');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('foptedit.caption', 'Modificare parametru');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('foptedit.fajl', 'Alegere fişier');
UPDATE OR INSERT INTO TLANGRO (KOD, NEV) VALUES ('foptedit.mappa', 'Alegere dosar');
