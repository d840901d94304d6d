numeric form value 'ENG'
